/*
 * Fits a rectangle around a label's drawn text and redoes it only when something it depends on has
 * changed. After a frame OnAfterFrame compares the text and a snapshot of the other inputs with
 * those of the last Fit. Fit records both before it measures, so a fit that ends early is not
 * repeated until an input changes. FindRects has to run before InputsNow, which reads the
 * rectangles it caches.
 */
#include "screens/TextBacking.h"

#include <algorithm>

#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"

namespace Tavrik {

TextBacking::Box TextBacking::BoxOf(const Engine::RectTransform* rt) {
    if (!rt) return {};
    return {rt->anchorMin, rt->anchorMax, rt->pivot, rt->anchoredPosition, rt->sizeDelta};
}

void TextBacking::FindRects(Engine::TextLabel& text) {
    const Engine::Transform* rowT = text.GetTransform().Parent();
    // A label without a parent needs no row rectangle, while a parent that has none is searched
    // again on each call.
    if (rectsOf_.Get() == &text && rowOf_ == rowT && labelRect_ && (rowRect_ || !rowT)) return;
    rectsOf_ = &text;
    rowOf_ = rowT;
    labelRect_ = text.GetGameObject().GetComponent<Engine::RectTransform>();
    rowRect_ = rowT ? rowT->GetGameObject().GetComponent<Engine::RectTransform>() : nullptr;
}

TextBacking::Inputs TextBacking::InputsNow(const Engine::TextLabel& text) const {
    Inputs in;
    in.fontSize = text.FontSize();
    in.marginX = fMarginX;
    in.marginY = fMarginY;
    in.alignment = static_cast<int>(text.alignment);
    in.label = BoxOf(labelRect_.Get());
    in.row = BoxOf(rowRect_.Get());
    // Anchors are relative to the parent, so a resize can move the label without changing a field
    // of either box; the revision catches that.
    in.screen = Engine::Input::ScreenRevision();
    in.fontLoaded = Engine::Font::Default().IsLoaded();
    return in;
}

void TextBacking::OnAfterFrame() {
    Engine::TextLabel* text = label.Get();
    if (!text) return;
    FindRects(*text);
    if (hasFitted_ && text->Text() == fittedText_ && InputsNow(*text) == fitted_) return;
    Fit();
}

void TextBacking::Fit() {
    Engine::TextLabel* text = label.Get();
    // Cleared when there is no label, so one assigned later is fitted on its first frame.
    hasFitted_ = text != nullptr;
    if (!text) return;
    FindRects(*text);
    fittedText_ = text->Text();
    fitted_ = InputsNow(*text);
    Engine::RectTransform* own = GetGameObject().GetComponent<Engine::RectTransform>();
    if (!own) return;
    Engine::RectTransform* at = text->GetGameObject().GetComponent<Engine::RectTransform>();
    if (!at) return;
    // Both are laid out in the same parent: its lower-left corner is the origin here.
    Engine::Rect box = at->RectIn({0, 0, at->ParentSize().x, at->ParentSize().y});
    // With anchors and pivot at zero, anchoredPosition is the lower-left corner and sizeDelta the
    // full size, so box coordinates can be written directly.
    own->anchorMin = own->anchorMax = {0, 0};
    own->pivot = {0, 0};
    const Engine::Font& font = Engine::Font::Default();
    // Without a loaded font nothing can be measured, so the whole box stands in until fontLoaded
    // changes and triggers a new fit.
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
    // In a box at x 100 and 300 wide, a text 120 wide starts at 100, 190 or 280 for left, centre
    // or right.
    float left = f.x < -0.5f  ? box.x
                 : f.x > 0.5f ? box.x + box.width - drawn.x
                              : box.x + (box.width - drawn.x) * 0.5f;
    float bottom = f.y > 0.5f    ? box.y + box.height - drawn.y
                   : f.y < -0.5f ? box.y
                                 : box.y + (box.height - drawn.y) * 0.5f;
    // One margin off the corner and two onto the size keep the text centred: from 190 with margin
    // 26, the pill starts at 164 and is 172 wide.
    own->anchoredPosition = {left - fMarginX, bottom - fMarginY};
    own->sizeDelta = {drawn.x + 2 * fMarginX, drawn.y + 2 * fMarginY};
}

}  // namespace Tavrik
