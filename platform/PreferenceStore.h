#pragma once
// The device's preference store: key -> int, float or string, kept across launches.
// A read of an absent key (or of a key holding another type) returns the caller's
// default and writes nothing. Every write is durable when the call returns.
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
};

// The store of this run. Until app/ installs one, an in-memory store serves.
PreferenceStore& Preferences();
// Installs a store (the previous one is closed); nullptr installs a fresh in-memory one.
void SetPreferences(std::unique_ptr<PreferenceStore> store);

// Holds values in memory only: tests and the fallback.
std::unique_ptr<PreferenceStore> MakeMemoryPreferenceStore();

}  // namespace Tavrik::Engine
