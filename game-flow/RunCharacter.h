#pragma once
// What the level objects may know of the character they meet, without knowing the
// player's classes: its strength, and the character to name in a hub event. The
// character (player/PlayerController) is the one RunCharacter of a scene.
#include "platform/SingleInstance.h"

namespace Tavrik {

class PlayerController;

class RunCharacter : public Engine::SingleInstance<RunCharacter> {
  public:
    virtual int GetPlayerLevel() const = 0;
    virtual PlayerController* AsPlayer() = 0;

    // The character's level, 0 without a character.
    static int CurrentLevel() {
        RunCharacter* c = Instance();
        return c ? c->GetPlayerLevel() : 0;
    }
    // The character for a hub event, or none.
    static PlayerController* Current() {
        RunCharacter* c = Instance();
        return c ? c->AsPlayer() : nullptr;
    }

  protected:
    RunCharacter() = default;
    ~RunCharacter() = default;
};

}  // namespace Tavrik
