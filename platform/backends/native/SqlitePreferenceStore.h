#pragma once
// The desktop preference store: one SQLite file (<data-dir>/prefs.sqlite).
// Every Set* / Delete* is one committed transaction when it returns, so a killed
// process keeps every finished write and never leaves half a value (a power cut can
// lose the last few writes, never the file). Reads of an
// absent key, or of a key holding another type, return the caller's default.
//
// Opening never fails: a file that cannot be opened or is not a sound store is
// logged, moved aside under a timestamped name (never overwritten, never deleted)
// and replaced by a fresh store; if even that fails, an in-memory store serves.
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

namespace Tavrik::Engine {

enum class PreferenceStoreOpen {
    Opened,     // an existing store was opened
    Created,    // there was none; a fresh one was made
    Recovered,  // the old file was bad: moved aside, a fresh one made
    InMemory,   // no file could be used; values last for this run only
};

struct PreferenceStoreOpenResult {
    PreferenceStoreOpen outcome = PreferenceStoreOpen::Opened;
    std::string movedTo;  // where a bad file went (Recovered, or InMemory after a move)
};

// The store file of a data folder.
std::string PreferenceStorePath(const std::string& dataDir);

// Opens (or creates) the store at `path`. Always returns a working store.
std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(
    const std::string& path, PreferenceStoreOpenResult* result = nullptr);

}  // namespace Tavrik::Engine
