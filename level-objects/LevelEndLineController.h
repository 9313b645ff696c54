#pragma once
// The finish stretch: each finish line is a row of breakable items showing the line's
// damage level; the podium stands behind the last line. The level spawner places the
// lines, sets their damage levels and colours, and switches the last line's items off.
//
// From the level's first touch an item the character touches tells its line, which
// compares the character's remaining strength (the run data's nPlayerFinishLevel)
// with its damage level: a shield charge clears the whole line and pays for every
// item, enough strength breaks the touched item and pays for it, too little stops the
// character there (the level completes) and offers the damage level as highscore.
// Money per item: fIncomeUpgradeLevelEarningMultiplier x nMoneyEarningPerLevelEndItem
// x the income level.
#include <string>
#include <vector>

#include "game-flow/EffectKeys.h"
#include "level-objects/ArmedLevelObject.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SingleInstance.h"
#include "platform/render/Material.h"

namespace Tavrik {

namespace Engine {
class GameObject;
class MeshRenderer;
class TextLabel;
class TriggerVolume;
}  // namespace Engine

class LevelController;

// An item is armed at the level's first touch and stays armed for the level: it hears
// no new games (the level's objects are made anew for each).
class LevelEndLineItemController : public ArmedLevelObject {
  public:
    using OnPlayerHitLevelEndLineItemDelegate = void(LevelEndLineItemController* levelEndLineItem);

    static constexpr const char* strColor = "_Color";
    static constexpr const char* strLayerVFXLevelEndItemSplash = EffectKeys::kLevelEndItemSplash;

    LevelEndLineItemController() : ArmedLevelObject(MotorEvents::None) {}

    Engine::Event<OnPlayerHitLevelEndLineItemDelegate> OnPlayerHitLevelEndLineItem;
    Engine::Ref<Engine::TextLabel> textLabel;  // among its children when none is set
    Engine::Ref<Engine::MeshRenderer> mr;      // its own when none is set
    Engine::MaterialPropertyBlock mpb;
    int nDamageLevel = 2;

    void SetText(const std::string& str);
    void SetColor(Engine::Color col);
    void SetDamageLevel(int n) { nDamageLevel = n; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnTriggerEnter(Engine::TriggerVolume& other) override;

  private:
    void OnOwnHit(LevelEndLineItemController*) {}
};

class LevelEndLineController : public Engine::Component {
  public:
    static constexpr const char* strColor = "_Color";
    static constexpr const char* strLayerVFXLevelEndItemSplash = EffectKeys::kLevelEndItemSplash;

    LevelEndLineController() { wantsFrame_ = wantsAfterFrame_ = false; }

    Engine::Ref<Engine::MeshRenderer> mrPlatform;  // the line's platform; may be none
    std::vector<Engine::Ref<LevelEndLineItemController>> listLineItems;
    bool bGaveDamage = false;
    int nDamageLevel = 2;
    Engine::MaterialPropertyBlock mpb;

    void SetText(const std::string& str);
    // The items' colour, and "_Color" of every material slot of the platform.
    void SetColor(Engine::Color col);
    // Stores n, shows it on every item and gives it to them; when n is the stored
    // highscore the highscore marker moves beside the line (x = -4.75 at the first
    // item's height and depth).
    void SetDamageLevel(int n);
    int GetDamageLevel() const { return nDamageLevel; }
    // Every item's object active or not.
    void ToggleLinesItems(bool bEnable);

  protected:
    void OnCreate() override;
    void OnEnable() override;

  private:
    void OnPlayerHitLevelEndLineItem(LevelEndLineItemController* levelEndLineItem);
    void BreakItem(LevelEndLineItemController& item);
    void Pay();
};

// The podium behind the last line; the latest one built is the level's.
class LevelEndPodiumController : public Engine::Component,
                                 public Engine::SingleInstance<LevelEndPodiumController> {
  public:
    static constexpr const char* strColorMain = "_Color";

    LevelEndPodiumController() { wantsFrame_ = wantsAfterFrame_ = false; }

    Engine::Ref<Engine::GameObject> trPlayerPodium;  // the spot the character jumps to
    Engine::Ref<Engine::GameObject> trGiftHolder;
    Engine::Ref<Engine::GameObject> trGiftModel;
};

// The marker beside the line of the best result so far: while shown it breathes in
// height (to 1.1 and back, endlessly). Hidden, it stands at its own height again, so
// each showing breathes from rest: completing an endless back-and-forth stops it at
// either end, and from 1.1 the next showing would have nowhere to go.
class HighscoreIndicatorController : public Engine::Component {
  public:
    HighscoreIndicatorController() { wantsFrame_ = wantsAfterFrame_ = false; }

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    float restScaleY_ = 1;
};

// A multiplier block's caps and labels; nothing in the game calls it.
class LevelEndMultiplierController : public Engine::Component {
  public:
    static constexpr const char* strColorMain = "_Color";

    LevelEndMultiplierController() { wantsFrame_ = wantsAfterFrame_ = false; }

    std::vector<Engine::Ref<Engine::TextLabel>> atextLabels;
    std::vector<Engine::Ref<Engine::MeshRenderer>> amrCapRenderers;

    void CloseCaps();
    void SetLabelTexts(const std::string& str);
    void SetColors(Engine::Color col);
};

}  // namespace Tavrik
