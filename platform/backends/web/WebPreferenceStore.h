#pragma once
// The browser's preference store: the page's local storage, every key of the game
// under one prefix ("tavrik-runner:"), so other pages of the same site keep theirs.
// Values are text with a kind tag ("i:42", "f:0.75", "s:Player", "x:<hex>" for bytes
// that are not plain UTF-8 text); every Set* writes through before it returns.
//
// The stored values are read once at open and served from memory. A value that is
// unreadable (not our format) or of another kind than asked reads as the caller's
// default, with one log line per key. A storage that refuses a write (full, or
// switched off by the player) or cannot be opened at all costs one log line; the
// game then goes on with its values in memory for the rest of the run, and Saving()
// says so for the screen.
//
// One tab saves at a time: the first takes a Web Lock (held while it lives); a later
// tab of the game on the same site plays on from the values it read, in memory, and
// never writes over the first one's progress. Writes made before the lock's answer
// arrives wait in memory and go to the storage once it does. Without Web Locks, a tab
// that sees another tab write the game's keys (a `storage` event) stops saving.
//
// A transaction (a purchase: the upgrade and its price) writes its keys at the
// outermost commit, one after the other in one go; if the storage refuses one, those
// already written are put back, the store reads as it did at the begin, and the
// commit says false (the store is then in memory, as for any refused write). Before
// the lock's answer its writes wait with the rest and go out together.
#include <memory>
#include <string>

#include "platform/PreferenceStore.h"

namespace Tavrik::Engine::Web {

inline constexpr const char* kStorageKeyPrefix = "tavrik-runner:";

// Opens the store over window.localStorage (in node, a globalThis.localStorage a
// test put there). Always returns a working store.
std::unique_ptr<PreferenceStore> OpenWebPreferenceStore(
    const std::string& keyPrefix = kStorageKeyPrefix);

}  // namespace Tavrik::Engine::Web
