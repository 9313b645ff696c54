#pragma once
// A dark pill kept just behind a label's text, so white text reads over whatever the
// world shows behind it (snow, the road, the chequered start line). As wide as the
// text is drawn (at the size it is fitted to) plus a margin each side, and a little
// taller than the text, wherever the label stands and whatever it says; nothing
// when the label is empty. It is the label's sibling, made before it so that it is
// drawn under it; it never takes touches.
#include "platform/Component.h"
#include "platform/Ref.h"

namespace Tavrik {

namespace Engine {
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
    void OnAfterFrame() override { Fit(); }
};

}  // namespace Tavrik
