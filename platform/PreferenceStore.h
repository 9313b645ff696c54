#pragma once
// The device's preference store: key -> int, float or string, kept across launches.
// A read of an absent key (or of a key holding another type) returns the caller's
// default and writes nothing. A write is read back at once; when it reaches the
// disk is each store's own to say, in its header: the desktop store commits each one
// before the call returns (outside a transaction, and while its file can be written)
// and a power cut can still lose the last few; writes inside a transaction go
// together at its outermost commit; while Saving() is false they are kept in memory.
#include <cstdint>
#include <memory>
#include <string>

namespace Tavrik::Engine {

class PreferenceStore {
  public:
    virtual ~PreferenceStore() = default;
    virtual bool HasKey(const std::string& key) const = 0;
    virtual int GetInt(const std::string& key, int def = 0) const = 0;
    virtual float GetFloat(const std::string& key, float def = 0.0f) const = 0;
    virtual std::string GetString(const std::string& key, const std::string& def = "") const = 0;
    virtual void SetInt(const std::string& key, int value) = 0;
    virtual void SetFloat(const std::string& key, float value) = 0;
    virtual void SetString(const std::string& key, const std::string& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;

    // Writes between BeginTransaction and CommitTransaction reach the disk together or
    // not at all (a purchase: the upgrade and its price). Pairs may nest; the outermost
    // commit saves. Reads inside see the writes at once. The outermost commit says
    // whether they were saved: when they were not, none of them stands, and the store
    // reads again as it did at the outermost BeginTransaction. A nested commit (and a
    // store without a disk) says true.
    virtual void BeginTransaction() {}
    virtual bool CommitTransaction() { return true; }
    // Saves whatever is still waiting and keeps the store's files small; the game calls
    // it after each finished level.
    virtual void Flush() {}
    // False while progress is kept in memory only (the store cannot be written now, or
    // at all this run): the game tells the player. The reason is for the log.
    virtual bool Saving() const { return true; }
    virtual std::string NotSavingReason() const { return {}; }
};

// Holds a transaction open for its scope, or until Commit, which says whether it
// stands (CommitTransaction).
class PreferenceTransaction {
  public:
    explicit PreferenceTransaction(PreferenceStore& store) : store_(store) {
        store_.BeginTransaction();
    }
    ~PreferenceTransaction() { Commit(); }
    PreferenceTransaction(const PreferenceTransaction&) = delete;
    PreferenceTransaction& operator=(const PreferenceTransaction&) = delete;

    bool Commit() {
        if (open_) {
            open_ = false;
            saved_ = store_.CommitTransaction();
        }
        return saved_;
    }

  private:
    PreferenceStore& store_;
    bool open_ = true;
    bool saved_ = false;
};

// The store of this run. Until app/ installs one, an in-memory store serves.
PreferenceStore& Preferences();
// Installs a store (the previous one is closed); nullptr installs a fresh in-memory one.
void SetPreferences(std::unique_ptr<PreferenceStore> store);
// Counts the stores installed so far: a reader that says something once per store
// (a bad stored value) tells them apart by it.
uint64_t PreferencesGeneration();

// Holds values in memory only: tests and the fallback.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore();

}  // namespace Tavrik::Engine
