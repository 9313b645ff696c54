/*
 * Switches a ScreenView off part way through a show or a hide and checks that it jumps to the end
 * state at once. Each row builds its own world, starts the transition, turns off the component or
 * its object, and compares state, visible list and progress. It then steps on, switches the view
 * back on and steps again to see that no further progress is reported.
 */
#include <doctest/doctest.h>

#include <vector>

#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "support/TestWorld.h"

using namespace Tavrik::Engine;
using Tavrik::Testing::TestWorld;

namespace {

bool Listed(const ScreenView* v) {
    for (ScreenView* s : ScreenView::VisibleViews())
        if (s == v) return true;
    return false;
}

}  // namespace

TEST_CASE("a view deactivated or disabled mid-transition ends it at once") {
    struct Row {
        const char* name;
        bool showing;      // a show in progress (else a hide)
        bool disableOnly;  // the component off (else its object deactivated)
        VisibilityState end;
        bool listed;
        float progress;
    };
    const Row rows[] = {
        {"show, object off", true, false, VisibilityState::Visible, true, 1},
        {"show, view off", true, true, VisibilityState::Visible, true, 1},
        {"hide, object off", false, false, VisibilityState::NotVisible, false, 0},
        {"hide, view off", false, true, VisibilityState::NotVisible, false, 0},
    };
    for (const Row& r : rows) {
        CAPTURE(r.name);
        TestWorld w;
        Input::SetScreen({1080, 1920}, 1);
        GameObject& canvas = w.scene().CreateObject("canvas");
        canvas.AddComponent<Canvas>();
        GameObject& obj = CreateUiObject(w.scene(), "view", &canvas.GetTransform());
        // Starts in the opposite state, so the Show or Hide below has a transition to run.
        ScreenView& view = obj.AddComponent<ScreenView>(!r.showing);
        std::vector<float> reports;
        view.OnVisibilityChanged.Subscribe(&reports, [&reports](float p) { reports.push_back(p); });
        w.step();
        if (r.showing)
            view.Show();
        else
            view.Hide();
        // These are 5 frames of the 15 that 0.25 s takes, about a third of the way.
        w.step(5);  // part way through the 0.25 s
        REQUIRE((view.IsShowing() || view.IsHiding()));
        if (r.disableOnly)
            view.SetEnabled(false);
        else
            obj.SetActive(false);
        CHECK(view.GetVisibilityState() == r.end);
        CHECK(Listed(&view) == r.listed);
        CHECK(view.VisibilityProgress() == r.progress);
        REQUIRE_FALSE(reports.empty());
        // Subscribers get the jump too, as a last report of 1 or 0.
        CHECK(reports.back() == r.progress);
        // Nothing moves on while it is off, and back on it is at rest.
        size_t count = reports.size();
        // 20 frames are longer than a whole transition, so one that was still running would report
        // here.
        w.step(20);
        CHECK(reports.size() == count);
        if (r.disableOnly)
            view.SetEnabled(true);
        else
            obj.SetActive(true);
        w.step(20);
        CHECK(view.GetVisibilityState() == r.end);
        CHECK(reports.size() == count);
    }
}
