#include "screens/TextBacking.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

TextBacking::Box TextBacking::BoxOf(const Engine::RectTransform* rt) {
    if (!rt) return {};
    return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
}

bool TextBacking::InputsNow(Inputs& out) const {
    Engine::TextLabel* text = label.Get();
    if (!text) return false;
    const auto* at = text->GetGameObject().GetComponent<Engine::RectTransform>();
    const Engine::Transform* rowT = text->GetTransform().Parent();
    const auto* row = rowT ? rowT->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
    out.text = text->Text();
    out.fontSize = text->FontSize();
    out.marginX = fMarginX;
    out.marginY = fMarginY;
    out.alignment = static_cast<int>(text->alignment);
    out.label = BoxOf(at);
    out.row = BoxOf(row);
    out.screen = Engine::Input::ScreenSize();
    out.dpi = Engine::Input::ScreenDpiScale();
    out.insets = Engine::Input::SafeArea();
    out.fontLoaded = Engine::Font::Default().IsLoaded();
    return true;
}

void TextBacking::OnAfterFrame() {
    Inputs now;
    if (!InputsNow(now)) return;
    if (hasFitted_ && now == fitted_) return;
    Fit();
}

void TextBacking::Fit() {
    hasFitted_ = InputsNow(fitted_);
    Engine::RectTransform* own = GetGameObject().GetComponent<Engine::RectTransform>();
    Engine::TextLabel* text = label.Get();
    if (!own || !text) return;
    Engine::RectTransform* at = text->GetGameObject().GetComponent<Engine::RectTransform>();
    if (!at) return;
    // Both are laid out in the same parent: its lower-left corner is the origin here.
    Engine::Rect box = at->RectIn({0, 0, at->ParentSize().x, at->ParentSize().y});
    own->anchorMin = own->anchorMax = {0, 0};
    own->pivot = {0, 0};
    const Engine::Font& font = Engine::Font::Default();
    if (text->Text().empty() || !font.IsLoaded()) {
        own->anchoredPosition = box.Min();
        own->sizeDelta = text->Text().empty() ? Engine::Vec2{0, 0} : box.Size();
        return;
    }
    // The text as it is drawn: at its fitted size, placed in its box by its alignment.
    float size = text->FittedSize(font, text->FontSize(), box.Size());
    Engine::Vec2 drawn = font.Measure(text->Text(), size);
    drawn.x = std::min(drawn.x, box.width);
    drawn.y = std::min(drawn.y, box.height);
    Engine::Vec2 f = Engine::TextLabel::AlignmentFactors(text->alignment);
    float left = f.x < -0.5f  ? box.x
                 : f.x > 0.5f ? box.x + box.width - drawn.x
                              : box.x + (box.width - drawn.x) * 0.5f;
    float bottom = f.y > 0.5f    ? box.y + box.height - drawn.y
                   : f.y < -0.5f ? box.y
                                 : box.y + (box.height - drawn.y) * 0.5f;
    own->anchoredPosition = {left - fMarginX, bottom - fMarginY};
    own->sizeDelta = {drawn.x + 2 * fMarginX, drawn.y + 2 * fMarginY};
}

}  // namespace Tavrik
