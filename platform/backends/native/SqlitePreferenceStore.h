#pragma once
// The desktop preference store: one SQLite file (<data-dir>/prefs.sqlite).
// Every Set* / Delete* is one committed transaction when it returns, so a killed
// process keeps every finished write and never leaves half a value (a power cut can
// lose the last few writes, never the file). Reads of an
// absent key, or of a key holding another type, return the caller's default.
//
// Opening never fails, and only a file whose own content is proven bad (not a
// database, failing the integrity check, not our layout) is moved aside, under a
// timestamped name (never overwritten, never deleted), for a fresh store. Anything
// else (no file descriptors, a folder or disk that cannot be written, a log file
// that is not a file, a store from a newer version) leaves the file as it is: its
// values are read if they can be and the game plays on from them in memory, saying
// why. A write that fails later (disk full) keeps the value in memory and is tried
// again at later writes and at every Flush, all waiting writes in one transaction.
// A transaction is tried at its commit and stands only if it reaches the file; if it
// does not, its writes are undone in memory too (CommitTransaction says false).
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

namespace Tavrik::Engine {

enum class PreferenceStoreOpen {
    Opened,     // an existing store was opened
    Created,    // there was none; a fresh one was made
    Recovered,  // the old file was bad: moved aside, a fresh one made
    Unsaved,    // the file could be read, not written: its values play on in memory
    InMemory,   // nothing could be read; values last for this run, the file stays as it is
};

struct PreferenceStoreOpenResult {
    PreferenceStoreOpen outcome = PreferenceStoreOpen::Opened;
    std::string movedTo;  // where a bad file went (Recovered, or InMemory after a move)
    std::string reason;   // why the file is not written (Unsaved, InMemory)
};

struct PreferenceStoreOptions {
    // Read the file but never write it (another owner may: the data folder is not ours).
    bool neverWrite = false;
    std::string neverWriteReason;
    // Tries at opening before settling for memory, a short pause between them.
    int openAttempts = 3;
};

// The store file of a data folder.
std::string PreferenceStorePath(const std::string& dataDir);

// Opens (or creates) the store at `path`. Always returns a working store.
std::unique_ptr<PreferenceStore> OpenSqlitePreferenceStore(
    const std::string& path, PreferenceStoreOpenResult* result = nullptr,
    const PreferenceStoreOptions& options = {});

}  // namespace Tavrik::Engine
