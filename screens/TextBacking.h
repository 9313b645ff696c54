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
#include "platform/input/Input.h"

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
    struct Inputs {
        std::string text;
        float fontSize = 0, marginX = 0, marginY = 0, dpi = 0;
        int alignment = 0;
        Box label, row;
        Engine::Vec2 screen;
        Engine::SafeAreaInsets insets;
        bool fontLoaded = false;
        bool operator==(const Inputs&) const = default;
    };
    static Box BoxOf(const Engine::RectTransform* rt);
    bool InputsNow(Inputs& out) const;

    Inputs fitted_;
    bool hasFitted_ = false;
};

}  // namespace Tavrik
