#pragma once
// A dark pill kept just behind a label's text, so white text reads over whatever the
// world shows behind it (snow, the road, the chequered start line). As wide as the
// text is drawn (at the size it is fitted to) plus a margin each side, and a little
// taller than the text, wherever the label stands and whatever it says; nothing
// when the label is empty. It is the label's sibling, made before it so that it is
// drawn under it; it never takes touches.
#include <string>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
class RectTransform;
class TextLabel;
}  // namespace Engine

class TextBacking : public Engine::Component {
  public:
    TextBacking() { wantsFrame_ = false; }

    Engine::Ref<Engine::TextLabel> label;
    float fMarginX = 26;  // canvas units left and right of the text
    float fMarginY = 10;  // above and below it

    // Lays the pill out around the label's text as it is now.
    void Fit();

  protected:
    void OnEnable() override { Fit(); }
    // Lays the pill out again only when something it is made from changed: the text,
    // the label's size and alignment, the label's and its row's rectangles, the screen
    // and its safe area.
    void OnAfterFrame() override;

  private:
    struct Box {
        Engine::Vec2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
        bool operator==(const Box&) const = default;
    };
    // What the pill is laid out from, but the text (compared where it stands).
    struct Inputs {
        float fontSize = 0, marginX = 0, marginY = 0;
        int alignment = 0;
        Box label, row;
        unsigned long long screen = 0;  // Input::ScreenRevision()
        bool fontLoaded = false;
        bool operator==(const Inputs&) const = default;
    };
    static Box BoxOf(const Engine::RectTransform* rt);
    // The label's rectangle and its row's, found again only when the label or its
    // parent changed or one of them went.
    void FindRects(Engine::TextLabel& text);
    Inputs InputsNow(const Engine::TextLabel& text) const;

    Engine::Ref<Engine::TextLabel> rectsOf_;  // the label the two below were found for
    const Engine::Transform* rowOf_ = nullptr;
    Engine::Ref<Engine::RectTransform> labelRect_, rowRect_;
    std::string fittedText_;
    Inputs fitted_;
    bool hasFitted_ = false;
};

}  // namespace Tavrik
