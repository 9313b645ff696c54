#pragma once
// The two small button components of the play view. A button face is a named sprite
// and a colour (the renderer draws a named sprite as a rounded panel in that colour).
#include <string>

#include "game-flow/EffectKeys.h"
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class Button;
class Image;
class Slider;
class TextLabel;
class RectTransform;
}  // namespace Engine

struct ButtonFace {
    std::string sprite;
    Engine::Color color = Engine::Color::White();
};

// An upgrade button of the meta panel: the play view makes it usable or not and
// changes its face. When `button` is unset at creation, the object's own is taken.
class MetaButtonController : public Engine::Component {
  public:
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::TextLabel> textTitle;  // declared; no behaviour
    Engine::Ref<Engine::TextLabel> textLevel;  // declared; the play view writes its own
    Engine::Ref<Engine::TextLabel> textPrice;  // declared; the play view writes its own
    Engine::Ref<Engine::Image> imgIcon;        // declared; no behaviour

    MetaButtonController() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }

    void ToggleButton(bool bEnabled);
    // The face shown by the button's own graphic.
    void SetSprite(const ButtonFace& sp);

  protected:
    void OnCreate() override;
};

// A mission card. Its mission has no progress source in this game: it always shows
// the target 3, no progress and an unusable claim button, refreshed when enabled or
// shown and, after Init(), on every wallet change (also while disabled, until the
// button is destroyed).
class MissionButtonController : public Engine::Component {
  public:
    enum class MissionCategory { PaintCanvas = 0, BuyBucket = 1, Merge = 2 };
    static constexpr const char* strLayerVFXMoney = EffectKeys::kMoney;  // declared; not used

    MissionCategory missionCategory = MissionCategory::PaintCanvas;
    Engine::Ref<Engine::Button> btnClaim;
    Engine::Ref<Engine::Slider> slider;
    Engine::Ref<Engine::RectTransform> trButton;  // declared; no behaviour
    Engine::Ref<Engine::TextLabel> textPrice;
    Engine::Ref<Engine::TextLabel> textLabel;
    Engine::Ref<Engine::Image> imgSliderFill;

    MissionButtonController() {
        wantsFrame_ = false;
        wantsAfterFrame_ = false;
    }
    // With the claim button known before creation, which wires the button's click to
    // OnButtonClaimClick (a button set after creation would stay unwired).
    explicit MissionButtonController(Engine::Button* claim);

    void Init();  // subscribes to the wallet's changes for good, then refreshes
    void UpdateInfos();
    void ToggleButton(bool bEnabled);
    void SetSliderValue(float f);
    void SetSliderFillSprite(const ButtonFace& sp);
    void SetLabelText(const std::string& str);
    void SetPriceText(const std::string& str);
    MissionCategory GetCategory() const { return missionCategory; }
    void OnShow() { UpdateInfos(); }
    void OnHide() {}
    void OnStorageMoneyAmountChanged(float f);
    void OnSold(float fPrice, bool bNewCanvasUnlocked);
    void OnButtonClaimClick();

    static std::string CategoryName(MissionCategory c);

  protected:
    void OnCreate() override;
    void OnEnable() override { UpdateInfos(); }
    // The wallet subscription outlives disabling but not the button itself.
    void OnDestroyed() override;

  private:
    Engine::Subscription walletChanges_;  // from Init
};

}  // namespace Tavrik
