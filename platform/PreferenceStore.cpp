/*
 * Keeps the run's one current preference store in a slot that Preferences reads and SetPreferences
 * replaces, with a map-backed store filling it until another is installed. Replacing destroys the
 * old store, so a reference from Preferences must not be held across SetPreferences.
 */
#include "platform/PreferenceStore.h"

#include <map>
#include <variant>

namespace Tavrik::Engine {

namespace {

class MemoryPreferenceStore : public PreferenceStore {
  public:
    bool HasKey(const std::string& key) const override { return values_.count(key) != 0; }
    int GetInt(const std::string& key, int def) const override { return Get<int>(key, def); }
    float GetFloat(const std::string& key, float def) const override {
        return Get<float>(key, def);
    }
    std::string GetString(const std::string& key, const std::string& def) const override {
        return Get<std::string>(key, def);
    }
    void SetInt(const std::string& key, int v) override { values_[key] = v; }
    void SetFloat(const std::string& key, float v) override { values_[key] = v; }
    void SetString(const std::string& key, const std::string& v) override { values_[key] = v; }
    void DeleteKey(const std::string& key) override { values_.erase(key); }
    void DeleteAll() override { values_.clear(); }

  private:
    template <class T>
    T Get(const std::string& key, const T& def) const {
        // The stored type must match exactly: after SetInt of 3, GetFloat returns its default,
        // though HasKey still says true.
        auto it = values_.find(key);
        if (it == values_.end()) return def;
        if (const T* v = std::get_if<T>(&it->second)) return *v;
        return def;
    }
    std::map<std::string, std::variant<int, float, std::string>> values_;
};

std::unique_ptr<PreferenceStore>& Slot() {
    // Made on first use, so it is ready even for callers running during static initialisation.
    static std::unique_ptr<PreferenceStore> store = MakeMemoryPreferenceStore();
    return store;
}

}  // namespace

std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore() {
    return std::make_unique<MemoryPreferenceStore>();
}

PreferenceStore& Preferences() {
    return *Slot();
}

namespace {
uint64_t g_generation = 0;
}

void SetPreferences(std::unique_ptr<PreferenceStore> store) {
    // Null becomes a fresh memory store, which lets Preferences dereference the slot unchecked.
    Slot() = store ? std::move(store) : MakeMemoryPreferenceStore();
    // Null installs count too; the initial store does not, so counting starts from 0.
    ++g_generation;
}

uint64_t PreferencesGeneration() {
    return g_generation;
}

}  // namespace Tavrik::Engine
