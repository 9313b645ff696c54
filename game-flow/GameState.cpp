/*
 * Turns a game state into text through a switch whose returned literals match the enumerator
 * spellings, with a numeric fallback after it.
 */
#include "game-flow/GameState.h"

namespace Tavrik {

std::string GameStateName(GameState gs) {
    // There is no default case, so a compiler's switch warning can point out an enumerator added
    // without a name here.
    switch (gs) {
        case GameState::NONE:
            return "NONE";
        case GameState::INITIALIZING:
            return "INITIALIZING";
        case GameState::INITIALIZED:
            return "INITIALIZED";
        case GameState::PREPARING_NEW_GAME:
            return "PREPARING_NEW_GAME";
        case GameState::PLAYING:
            return "PLAYING";
        case GameState::PLAYING_TUTORIAL:
            return "PLAYING_TUTORIAL";
        case GameState::PAUSED:
            return "PAUSED";
        case GameState::FINISHED_WAITING_USER_ACTION:
            return "FINISHED_WAITING_USER_ACTION";
        case GameState::FINISHED:
            return "FINISHED";
        case GameState::RESUMING:
            return "RESUMING";
        case GameState::REVIVEING:
            return "REVIVEING";
        case GameState::READY_TO_RUN:
            return "READY_TO_RUN";
        case GameState::STARTING_TO_RUN:
            return "STARTING_TO_RUN";
    }
    // Reached only when no case matched: a state cast from 13 comes back as "13".
    return std::to_string(static_cast<std::int32_t>(gs));
}

}  // namespace Tavrik
