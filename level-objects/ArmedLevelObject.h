#pragma once
// What the road objects that react to the character share (obstacles, ramps and pads,
// collectibles, rivals, finish-line items): they are disarmed from each new game until
// the level's first touch and armed from then on, and a contact counts only while the
// game is in play, the object is armed and the other volume is on the "Player" layer.
//
// Armed is a game flag (`bIsEnabled`), not the component's own switch. SetArmed and
// IsArmed are its names here; the game's older name for reading it, IsEnabled, reads
// the same flag. No class below declares a SetEnabled of its own, so
// x->SetEnabled(false) on any of them is always the engine's switch (which, through
// OnDisable, also ends the subscriptions below); LevelObjects::SetEnabled(x, b) is the
// game's arming under its older name.
//
// While the component is enabled it hears the hub's OnFirstTouchOccured (arms) and,
// by what the object is built with, GameMotor's OnPrepareNewGame (disarms) and
// OnStartGame (nothing): subscriptions it owns, made in that order in OnEnable, which
// end when it is disabled.
#include "platform/Component.h"

namespace Tavrik {

namespace Engine {
class TriggerVolume;
}

class ArmedLevelObject : public Engine::Component {
  public:
    static constexpr const char* strLayerPlayer = "Player";

    bool bIsEnabled = false;  // armed: reacts to contact
    int nLayerPlayer = -1;    // the layer "Player", looked up at creation

    bool IsArmed() const { return bIsEnabled; }
    void SetArmed(bool b) { bIsEnabled = b; }
    bool IsEnabled() const { return bIsEnabled; }  // the same flag, by the game's older name

  protected:
    // The motor events an object hears besides the hub's first touch.
    enum class MotorEvents {
        NewGamesAndStart,  // OnPrepareNewGame disarms; OnStartGame does nothing
        StartOnly,         // only OnStartGame (nothing): a rival is disarmed at creation
        None,              // finish-line items: armed once, for the level's life
    };

    explicit ArmedLevelObject(MotorEvents hears) : hears_(hears) {
        wantsFrame_ = wantsAfterFrame_ = false;
    }

    void OnCreate() override;
    void OnEnable() override;

    // A contact that counts: in play, armed, and from the player's layer.
    bool IsPlayerContact(const Engine::TriggerVolume& other) const;

    virtual void OnPrepareNewGame(bool /*bIsRematch*/) { bIsEnabled = false; }
    virtual void OnStartGame() {}
    virtual void OnFirstTouchOccured() { bIsEnabled = true; }

  private:
    MotorEvents hears_;
};

namespace LevelObjects {
// Arming under the game's older name (see above): not the component's switch.
inline void SetEnabled(ArmedLevelObject& object, bool b) {
    object.SetArmed(b);
}
}  // namespace LevelObjects

}  // namespace Tavrik
