#pragma once
// The one game-state value of the program and its names, which are also the words
// the log writes for a state.
#include <cstdint>
#include <string>

namespace Tavrik {

enum class GameState : std::int32_t {
    NONE = 0,
    INITIALIZING = 1,
    INITIALIZED = 2,
    PREPARING_NEW_GAME = 3,
    PLAYING = 4,
    PLAYING_TUTORIAL = 5,
    PAUSED = 6,
    FINISHED_WAITING_USER_ACTION = 7,
    FINISHED = 8,
    RESUMING = 9,
    REVIVEING = 10,
    READY_TO_RUN = 11,
    STARTING_TO_RUN = 12,
};

// "PLAYING" for GameState::PLAYING; a value outside the enumeration is written as
// its number, so a corrupt value still shows up readably in the log.
std::string GameStateName(GameState gs);

}  // namespace Tavrik
