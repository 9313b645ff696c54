/*
 * Runs the character through pickups, obstacles, rivals and finish lines and checks the texts
 * RunFeedback shows: pop-ups for level changes and the counter on the finish stretch. The first
 * cases compare the texts themselves, collected in Seen through the OnPopupShown event and by
 * polling the counter. The later ones project each text to a box on the screen every frame and
 * check that pop-ups stay apart, inside the sides and large enough to read. Preferences, the
 * screen size and reduced motion are state outside the world, so cases set them in a fixed order
 * around Start and put the last two back.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game-flow/ReducedMotion.h"
#include "platform/render/Font.h"
#include "player/RunFeedback.h"
#include "support/ContactWorld.h"

using namespace Tavrik;
using namespace Tavrik::Testing;
using Engine::Preferences;
using OT = ObstacleController::ObstacleType;

namespace {

struct Seen {
    std::vector<std::string> popups;
    std::vector<std::string> counter;  // each new text the counter showed
};

// Adds a feedback component to the character and collects its pop-up texts. The subscription holds
// a reference to `seen`, which therefore has to live as long as frames are stepped.
RunFeedback& Watch(ContactWorld& w, Seen& seen) {
    auto& fb = w.player->GetGameObject().AddComponent<RunFeedback>();
    fb.OnPopupShown.Subscribe(&seen, [&seen](const std::string& text, Engine::TextLabel&) {
        seen.popups.push_back(text);
    });
    return fb;
}

// Polls the counter, so it has to run after each step: a text replaced between two calls is
// missed. Repeats are dropped, so a line that costs nothing leaves no second entry.
void Record(const RunFeedback& fb, Seen& seen) {
    Engine::TextLabel* c = fb.Counter();
    if (c && !c->text.empty() && (seen.counter.empty() || seen.counter.back() != c->text))
        seen.counter.push_back(c->text);
}

}  // namespace

TEST_CASE("a change of level in a run shows the change it made at the character") {
    struct Row {
        const char* name;
        int kind;  // 0 collectible, 1 obstacle, 2 rival
        int value;
        int start;
        const char* popup;
    };
    // The pop-up shows the change really made, not the value of the thing met. An obstacle of 5
    // against level 3 can take only 3, and a rival of 14 against level 10 costs 14 / 4 = 3.5, cut
    // to 3. An equal rival counts as beaten and adds its full level.
    const Row rows[] = {
        {"collectible", 0, 3, 10, "+3"},
        {"obstacle", 1, 2, 10, "-2"},
        {"obstacle deeper than the level", 1, 5, 3, "-3"},
        {"weaker rival", 2, 6, 10, "+6"},
        {"equal rival", 2, 10, 10, "+10"},
        {"stronger rival: a quarter of its level", 2, 14, 10, "-3"},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.name));
        ContactWorld w;
        Preferences().SetInt("ShieldLevel", 0);
        Preferences().SetInt("StartingLevel", r.start);
        Seen seen;
        Watch(w, seen);
        MovingObstacleController* rival = nullptr;
        if (r.kind == 0) w.AddCollectible(20, 0, r.value);
        if (r.kind == 1) w.AddObstacle(20, OT::None, r.value);
        if (r.kind == 2) rival = &w.AddRival(30);
        w.Start();
        // The rival gets its level after Start and before the first touch, so it is in place when
        // the run begins.
        if (rival) rival->SetLevel(r.value, false);
        w.step(2);
        CHECK(seen.popups.empty());  // setting up the level shows nothing
        w.FirstTouch();
        // Stops at the first pop-up, so the size check below also shows that one contact made one
        // event.
        w.RunUntil([&] { return !seen.popups.empty(); }, 4.0);
        REQUIRE(seen.popups.size() == 1);
        CHECK(seen.popups[0] == r.popup);
    }
}

TEST_CASE("the finish counter spends the strength line by line and shows why it stops") {
    struct FinishRow {
        const char* name;
        int shield, strength;
        std::vector<int> lines;
        std::vector<std::string> counter;
        std::vector<std::string> popups;
    };
    // Each line passed takes its number from the strength, and the first line that is higher stops
    // the run. 47 - 1 - 3 - 5 - 7 - 9 - 11 leaves 11, which fails at 13. With a shield the first
    // line takes nothing: the counter stays at 4, listed once, then 4 - 3 = 1 fails at 5. The line
    // that stops the run makes no pop-up.
    const FinishRow rows[] = {
        {"47 over 1, 3, ... 13",
         0,
         47,
         {1, 3, 5, 7, 9, 11, 13},
         {"47", "46", "43", "38", "31", "22", "11", "11 < 13"},
         {"-1", "-3", "-5", "-7", "-9", "-11"}},
        {"equal strength passes, 0 stops at the next",
         0,
         4,
         {1, 3, 5},
         {"4", "3", "0", "0 < 5"},
         {"-1", "-3"}},
        {"a shield clears the first line for free",
         1,
         4,
         {1, 3, 5},
         {"4", "1", "1 < 5"},
         {"SHIELD", "-3"}},
    };
    for (const FinishRow& r : rows) {
        CAPTURE(std::string(r.name));
        ContactWorld w(40);
        Preferences().SetInt("ShieldLevel", r.shield);
        Preferences().SetInt("StartingLevel", r.strength);
        for (size_t i = 0; i < r.lines.size(); ++i)
            w.AddLine(50 + 10.0f * static_cast<float>(i), r.lines[i]);
        Seen seen;
        RunFeedback& fb = Watch(w, seen);
        bool stopped = false;
        w.hub().OnPlayerStoppedAtLevelEndLine.Subscribe(
            &stopped, [&stopped](LevelEndLineController*, int) { stopped = true; });
        w.Start();
        w.FirstTouch();
        CHECK_FALSE(fb.CounterShown());  // only on the finish stretch
        // At most 480 steps, so a run that does not stop ends in the REQUIRE below instead of
        // looping forever.
        for (int i = 0; i < 60 * 8 && !stopped; ++i) {
            w.step(1);
            Record(fb, seen);
        }
        // Two more frames give the closing text, such as "11 < 13", time to appear before the last
        // Record.
        w.step(2);
        Record(fb, seen);
        REQUIRE(stopped);
        CHECK(seen.counter == r.counter);
        CHECK(seen.popups == r.popups);
        // The label above keeps the player's level.
        CHECK(w.label->Text() == "LV." + std::to_string(r.strength));
    }
}

TEST_CASE("the finish view and a new game clear the counter and the pop-ups") {
    for (bool finishView : {true, false}) {
        CAPTURE(finishView);
        ContactWorld w(40);
        Preferences().SetInt("ShieldLevel", 0);
        Preferences().SetInt("StartingLevel", 5);
        w.AddLine(50, 3);
        w.AddLine(60, 9);
        Seen seen;
        RunFeedback& fb = Watch(w, seen);
        w.Start();
        w.FirstTouch();
        // Strength 5 passes the line of 3 with 2 left and stops at 9. Waiting for that text makes
        // sure the counter is up before it is cleared. CounterShown is tested first because
        // Counter can return null.
        w.RunUntil([&] { return fb.CounterShown() && fb.Counter()->text == "2 < 9"; }, 10.0);
        REQUIRE(fb.CounterShown());
        if (finishView)
            w.motor->FinishGame(true);  // as the level's end does when the view comes
        else
            fb.OnPrepareNewGame(false);
        CHECK_FALSE(fb.CounterShown());
    }
}

TEST_CASE("changes that come together add up in one pop-up") {
    ContactWorld w;
    Preferences().SetInt("ShieldLevel", 0);
    Preferences().SetInt("StartingLevel", 10);
    Seen seen;
    Watch(w, seen);
    w.AddCollectible(20, 0, 3);
    // Only 0.2 further on than the first, so its gain arrives while the +3 can still grow.
    w.AddCollectible(20.2f, 0, 4);
    w.AddObstacle(40, OT::None, 2);
    w.Start();
    w.FirstTouch();
    // The level goes 10, 13, 17, 15, so 15 is reached only after the obstacle has been hit.
    w.RunUntil([&] { return w.player->GetPlayerLevel() == 15; }, 6.0);
    // The obstacle's loss is a number of its own.
    REQUIRE(seen.popups.size() == 3);
    // A merged pop-up raises OnPopupShown again with the new sum: 3 + 4 gives "+7". That is why
    // three events come from two numbers on the screen.
    CHECK(seen.popups[1] == "+7");
    CHECK(seen.popups[2] == "-2");
}

namespace {

// What the player sees of the character's texts: each one's box on the screen, in
// points, found by projecting the corners of its drawn text (or the label's panel).
struct OnScreen {
    std::string text;
    float x0, y0, x1, y1;
    float Height() const { return y1 - y0; }
};

// Projects the four corners of a flat rectangle centred on `t` and returns the upright box around
// them. `half` is half the size in world units with the object's scale already applied, since only
// the directions are taken from the transform. For a tilted text the box is larger than the text,
// so the overlap checks err on the strict side.
OnScreen Project(const Engine::Camera& cam, const Engine::Transform& t, Engine::Vec2 half,
                 const std::string& text) {
    Engine::Vec2 screen = Engine::Input::ScreenSize();
    // The box starts inside out, so the first corner sets all four sides.
    OnScreen s{text, 1e9f, 1e9f, -1e9f, -1e9f};
    for (float sx : {-1.0f, 1.0f})
        for (float sy : {-1.0f, 1.0f}) {
            Engine::Vec3 corner = t.Position() + t.Right() * (sx * half.x) + t.Up() * (sy * half.y);
            Engine::Vec3 p = cam.WorldToScreenPoint(corner, screen);
            s.x0 = std::min(s.x0, p.x);
            s.x1 = std::max(s.x1, p.x);
            s.y0 = std::min(s.y0, p.y);
            s.y1 = std::max(s.y1, p.y);
        }
    return s;
}

// Measures the text at its size in world units, then applies the label's overall scale and halves
// it for Project. The box is right only for text drawn centred on its transform.
OnScreen TextBox(const Engine::Camera& cam, const Engine::TextLabel& l) {
    Engine::Vec2 m = Engine::Font::Default().Measure(l.text, l.fontSize * l.worldUnitsPerPoint);
    Engine::Vec3 s = l.GetTransform().LossyScale();
    return Project(cam, l.GetTransform(), {m.x * s.x * 0.5f, m.y * s.y * 0.5f}, l.text);
}

// Boxes that merely share an edge do not overlap.
bool Overlap(const OnScreen& a, const OnScreen& b) {
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// The pop-ups in the air, and the label and the counter as drawn this frame.
struct Frame {
    std::vector<OnScreen> popups;
    // The order is fixed: the label's panel at 0, its text at 1 and, only while it is shown, the
    // counter at 2. The finish-line case relies on these indices.
    std::vector<OnScreen> fixed;  // the level label, the counter
};

Frame Look(ContactWorld& w, RunFeedback& fb, const std::vector<Engine::TextLabel*>& popups) {
    const Engine::Camera& cam = *w.camera->camera;
    Frame f;
    for (Engine::TextLabel* l : popups)
        if (!l->text.empty() && l->color.a > 0.05f) f.popups.push_back(TextBox(cam, *l));
    Engine::Sprite* panel = w.levelBar->srBackgroundPanel.Get();
    REQUIRE(panel);
    Engine::Vec3 s = panel->GetTransform().LossyScale();
    f.fixed.push_back(Project(cam, panel->GetTransform(),
                              {panel->size.x * s.x * 0.5f, panel->size.y * s.y * 0.5f}, "label"));
    f.fixed.push_back(TextBox(cam, *w.label));
    if (fb.CounterShown()) f.fixed.push_back(TextBox(cam, *fb.Counter()));
    return f;
}

// Checks one frame: no two of the texts overlap, and each pop-up is inside the
// screen's sides.
void CheckApart(const Frame& f, float screenWidth) {
    // Pop-ups are compared with each other once per pair and with every fixed text. The fixed ones
    // are not compared among themselves, because the label's text lies on its own panel.
    for (size_t i = 0; i < f.popups.size(); ++i) {
        const OnScreen& a = f.popups[i];
        CAPTURE(a.text);
        CHECK(a.x0 >= 0);
        CHECK(a.x1 <= screenWidth);
        for (size_t j = i + 1; j < f.popups.size(); ++j) {
            CAPTURE(f.popups[j].text);
            CHECK_FALSE(Overlap(a, f.popups[j]));
        }
        for (const OnScreen& o : f.fixed) {
            CAPTURE(o.text);
            CHECK_FALSE(Overlap(a, o));
        }
    }
}

struct Size {
    float w, h;
};
// One upright screen and one wide screen; the narrow one leaves the least room at the sides.
const Size kSizes[] = {{390, 844}, {1280, 720}};

// The character's own feedback (the template's), its pop-ups' texts and labels, on a
// screen of `size` points until it goes.
struct Watched {
    RunFeedback* fb = nullptr;
    Seen seen;
    std::vector<Engine::TextLabel*> labels;
    // These two are read before the constructor body changes the screen, so the destructor can
    // give the next case the old one back.
    Engine::Vec2 screenBefore = Engine::Input::ScreenSize();
    float dpiBefore = Engine::Input::ScreenDpiScale();
    Watched(ContactWorld& w, Size size) {
        fb = w.player->GetGameObject().GetComponent<RunFeedback>();
        REQUIRE(fb);
        // The callback holds `this`, so a Watched must stay where it was built. One label may
        // serve several pop-ups: every text is recorded, but each label is kept once, or a pop-up
        // would be compared with itself and seem to overlap.
        fb->OnPopupShown.Subscribe(this, [this](const std::string& text, Engine::TextLabel& l) {
            seen.popups.push_back(text);
            if (std::find(labels.begin(), labels.end(), &l) == labels.end()) labels.push_back(&l);
        });
        Engine::Input::SetScreen({size.w, size.h}, 1);
        // The boxes are measured with this font, so without it the checks on size and distance
        // would mean nothing.
        REQUIRE(Engine::Font::Default().IsLoaded());
    }
    ~Watched() { Engine::Input::SetScreen(screenBefore, dpiBefore); }
};

}  // namespace

TEST_CASE("pop-ups a moment apart never overlap each other or the label, on any screen") {
    // Level changes at these seconds after the first touch (each to the level given):
    // gains and losses close together and further apart than the merging window.
    struct Row {
        const char* name;
        std::vector<std::pair<double, int>> changes;
    };
    // Each number is the new level, not the change. From 10, the first row gives +4 and then -2.
    const Row rows[] = {
        {"a gain then a loss 0.1 s later", {{0.2, 14}, {0.3, 12}}},
        {"two gains 0.35 s apart", {{0.2, 14}, {0.55, 20}}},
        {"gain, loss, gain 0.2 s apart", {{0.2, 14}, {0.4, 11}, {0.6, 16}}},
        {"five changes 0.32 s apart", {{0.2, 13}, {0.52, 16}, {0.84, 12}, {1.16, 19}, {1.48, 15}}},
    };
    // With reduced motion they do not rise at all: only the lift keeps them apart.
    for (bool still : {false, true})
        for (Size size : kSizes)
            for (const Row& r : rows) {
                std::string name = r.name;
                CAPTURE(still);
                CAPTURE(size.w);
                CAPTURE(name);
                ContactWorld w;
                Preferences().SetInt("ShieldLevel", 0);
                Preferences().SetInt("StartingLevel", 10);
                Watched look(w, size);
                w.Start();
                w.FirstTouch();
                ReducedMotion::Set(still);
                size_t next = 0;
                int maxInAir = 0;
                float tallest = 0;
                for (int frame = 0; frame < 150; ++frame) {
                    double t = frame / 60.0;
                    // Feeds the feedback directly, so the character's own level does not change
                    // and no contact is needed. The loop applies each change that has come due, at
                    // 1/60 s a frame: 0.2 s falls on frame 12. The 150 frames last 2.5 s, leaving
                    // about a second after the latest change at 1.48 s.
                    while (next < r.changes.size() && r.changes[next].first <= t)
                        look.fb->OnPlayerLevelChanged(r.changes[next++].second);
                    w.step(1);
                    Frame f = Look(w, *look.fb, look.labels);
                    CheckApart(f, size.w);
                    maxInAir = std::max(maxInAir, static_cast<int>(f.popups.size()));
                    for (const OnScreen& p : f.popups)
                        tallest = std::max(tallest, p.Height());
                }
                // Reset before the REQUIRE, which leaves the case when it fails and would carry
                // the setting into later cases.
                ReducedMotion::Set(false);
                REQUIRE(look.seen.popups.size() == r.changes.size());  // none merged
                // Without this the overlap checks could pass simply because a single pop-up was up
                // at a time.
                CHECK(maxInAir >= 2);  // they were in the air together
                // Readable: capitals of 22 points or more (0.73 of the text's size).
                CHECK(tallest >= 22 / 0.73f * 0.99f);
            }
}

TEST_CASE("the finish lines' numbers stand beside the counter, clear of the label, readable") {
    for (Size size : kSizes) {
        CAPTURE(size.w);
        ContactWorld w(40);
        Preferences().SetInt("ShieldLevel", 0);
        Preferences().SetInt("StartingLevel", 47);
        const int lines[] = {1, 3, 5, 7, 9, 11, 13};
        for (int i = 0; i < 7; ++i)
            w.AddLine(50 + 6.0f * static_cast<float>(i), lines[i]);
        Watched look(w, size);
        w.Start();
        w.FirstTouch();
        int framesWithNumbers = 0;
        float tallest = 0;
        // Eight texts are expected: 47, 46, 43, 38, 31, 22, 11 and "11 < 13". The step limit ends
        // the loop if they do not all come.
        for (int i = 0; i < 60 * 8 && look.seen.counter.size() < 8; ++i) {
            w.step(1);
            Record(*look.fb, look.seen);
            Frame f = Look(w, *look.fb, look.labels);
            CheckApart(f, size.w);
            if (!f.popups.empty()) ++framesWithNumbers;
            for (const OnScreen& p : f.popups)
                tallest = std::max(tallest, p.Height());
            // The counter stands clear above the label.
            if (f.fixed.size() == 3) {
                // Screen y grows upwards, so the counter's lower edge must be at or over the upper
                // edge of the label's panel. Its height must reach 26 / 0.73 * 0.99, about 35.3
                // points, against about 29.8 for the pop-ups.
                CHECK(f.fixed[2].y0 >= f.fixed[0].y1);
                CHECK(f.fixed[2].Height() >= 26 / 0.73f * 0.99f);
            }
        }
        CHECK(look.seen.counter.back() == "11 < 13");
        // Six lines are passed and each shows its number; the seventh stops the run and shows
        // none.
        CHECK(look.seen.popups.size() == 6);
        // Makes sure CheckApart had pop-ups to compare and did not pass on empty frames.
        CHECK(framesWithNumbers > 10);
        CHECK(tallest >= 22 / 0.73f * 0.99f);
    }
}

TEST_CASE("a pop-up that would land on a rival's label stands clear of it") {
    // Where a "-5" rides with nobody near is found first; then a rival's label stands
    // right there, kept beside the character as it runs, and the pop-up must not touch
    // its panel or its text while it is up.
    for (Size size : kSizes) {
        CAPTURE(size.w);
        Engine::Vec3 offset;
        // The order matters: the pass without a rival stores `offset`, and the second pass puts
        // the rival's label there.
        for (bool rival : {false, true}) {
            CAPTURE(rival);
            ContactWorld w;
            Preferences().SetInt("ShieldLevel", 0);
            Preferences().SetInt("StartingLevel", 10);
            Watched look(w, size);
            CharacterLevelBarController* other = nullptr;
            if (rival) {
                Engine::Scene& s = w.world.scene();
                Engine::GameObject& bar = s.CreateObject("RivalBar");
                // The controller's panel and text are read further down but not assigned here, so
                // the bar is given a Sprite and a child text before the controller is added.
                bar.AddComponent<Engine::Sprite>(Engine::Vec2{1.5f, 0.6f},
                                                 Engine::Color(1, 0, 0, 1));
                s.CreateObject("Text", &bar.GetTransform())
                    .AddComponent<Engine::TextLabel>("", 100);
                other = &bar.AddComponent<CharacterLevelBarController>();
                other->SetLabelText("36");
            }
            w.Start();
            w.FirstTouch();
            w.step(12);
            // The feedback last knew level 10, so 5 shows as "-5".
            look.fb->OnPlayerLevelChanged(5);
            REQUIRE(look.seen.popups == std::vector<std::string>{"-5"});
            REQUIRE(look.labels.size() == 1);
            Engine::TextLabel& popup = *look.labels[0];
            const Engine::Camera& cam = *w.camera->camera;
            int framesUp = 0;
            for (int frame = 0; frame < 45 && !popup.text.empty(); ++frame) {
                Engine::Vec3 me = w.player->GetTransform().Position();
                // Moved before the step, from the position before the step, just as `offset` was
                // measured. Both passes thus include the same frame of running, and the label
                // lands where the pop-up would have been.
                if (other) other->GetTransform().SetPosition(me + offset);
                w.step(1);
                if (!rival) {
                    if (frame == 5) offset = popup.GetTransform().Position() - me;
                    continue;
                }
                // The offset belongs to frame 5, so the frames before it are not compared; nor is
                // a pop-up that has almost faded.
                if (frame < 5 || popup.color.a < 0.05f) continue;
                ++framesUp;
                OnScreen p = TextBox(cam, popup);
                Engine::Sprite* panel = other->srBackgroundPanel.Get();
                REQUIRE(panel);
                Engine::Vec3 s = panel->GetTransform().LossyScale();
                OnScreen back = Project(cam, panel->GetTransform(),
                                        {panel->size.x * s.x * 0.5f, panel->size.y * s.y * 0.5f},
                                        "rival's panel");
                CHECK_FALSE(Overlap(p, back));
                CHECK_FALSE(Overlap(p, TextBox(cam, *other->textLabel)));
            }
            // At most 40 frames can count, 5 to 44. More than 20 shows that the pop-up was really
            // visible beside the label for a good part of them.
            if (rival) CHECK(framesUp > 20);
        }
    }
}
