/*
 * Runs the real game scene and checks what a player would see and hear: which views are up, what
 * they say, and whether the clock, tweens and music follow. The tests act through the motor, the
 * level hub, keys and buttons, let the world advance until the show and hide animations are over,
 * then read the views' fields or the list from Visible(). Level results go through the hub, which
 * fills the finish view at once, before another frame runs. Where a table of steps shares one
 * Game, each row starts from the state the row before it left, so the order of the rows matters.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "feedback/AudioManager.h"
#include "game-flow/GameMotor.h"
#include "game-flow/HapticsHelper.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/audio/AudioSource.h"
#include "platform/input/Input.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "screens/ConfettiBurst.h"
#include "screens/SettingsToggle.h"
#include "screens/UIManager.h"
#include "screens/ViewFinishController.h"
#include "screens/ViewMainController.h"
#include "storage/GameSettingsManager.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "support/GameSceneWorld.h"

using namespace Tavrik;
using Engine::ScreenView;
using Testing::GameSceneWorld;

namespace {

// Sorted, so a test does not depend on the order in which the views were shown. Expected lists
// must therefore be written in alphabetical order, as in ViewPause before ViewPlay.
std::vector<std::string> Visible() {
    std::vector<std::string> names;
    for (ScreenView* v : ScreenView::VisibleViews())
        names.push_back(v->GetGameObject().Name());
    std::sort(names.begin(), names.end());
    return names;
}

using Names = std::vector<std::string>;

// The real game scene, stepped into its first run.
struct Game : GameSceneWorld {
    Game() { step(); }
    GameMotor& motor() { return *GameMotor::Instance(); }
    UIManager& ui() { return *UIManager::Instance(); }
    ViewFinishController& finish() {
        return *world.scene().FindObjectOfType<ViewFinishController>();
    }
    // REQUIRE ends the test when the name is not found, so the reference returned always has an
    // object behind it. Find passes over inactive objects, so a button's view must be up before
    // the button is asked for.
    Engine::GameObject& Obj(const char* name) {
        Engine::GameObject* o = world.scene().Find(name);
        REQUIRE(o);
        return *o;
    }
    // The key is down for one step and up for the next. Without the second step a later press of
    // the same key could look like one long hold; callers should count on two frames passing.
    void PressKey(Engine::Key k) {
        Engine::Input::FeedKey(k, true);
        step();
        Engine::Input::FeedKey(k, false);
        step();
    }
};

}  // namespace

// One Game goes through all the rows, so they form a single story: "resume" needs the pause before
// it, and the last row hides the loading view that the row above it brought up. A new row has to
// fit the state at its place.
TEST_CASE("the views follow the game state") {
    Game g;
    CHECK(g.motor().GetState() == GameState::PLAYING);
    CHECK(Visible() == Names{"ViewPlay"});  // the first level starts without the menu

    struct Row {
        const char* what;
        std::function<void(Game&)> act;
        Names views;
    };
    const Row rows[] = {
        {"pause", [](Game& w) { w.motor().PauseGame(); }, {"ViewPause", "ViewPlay"}},
        {"resume", [](Game& w) { w.motor().ResumeGame(); }, {"ViewPlay"}},
        {"finish (lost)", [](Game& w) { w.motor().FinishGame(false); }, {"ViewFinish"}},
        {"next game", [](Game& w) { w.motor().StartGameInstantly(true); }, {"ViewPlay"}},
        {"finish (won)", [](Game& w) { w.motor().FinishGame(true); }, {"ViewFinish"}},
        {"exit, a level is prepared meanwhile",
         [](Game& w) { w.motor().ExitGame(true); },
         {"ViewMain"}},
        {"main view's play button", [](Game& w) { w.Press("ButtonPlay"); }, {"ViewPlay"}},
        {"exit without preparing", [](Game& w) { w.motor().ExitGame(false); }, {"ViewMain"}},
        {"preparing shows loading over the main view",
         [](Game& w) {
             // The state and its event are driven by hand here, which holds the game in the
             // preparing state long enough to look at it. The state goes first, so a handler that
             // asks the motor already finds PREPARING_NEW_GAME.
             w.motor().SetState(GameState::PREPARING_NEW_GAME);
             w.motor().OnPrepareNewGame.Raise(false);
         },
         {"ViewLoading", "ViewMain"}},
        {"ready to run hides loading, main stays",
         [](Game& w) {
             w.motor().SetState(GameState::READY_TO_RUN);
             w.motor().OnReadyToRun.Raise();
         },
         {"ViewMain"}},
    };
    for (const Row& r : rows) {
        CAPTURE(r.what);
        r.act(g);
        g.world.advance(0.5);  // past every show and hide animation
        // The whole list is compared, so a view left over from an earlier row fails the check just
        // as a missing one does.
        CHECK(Visible() == r.views);
    }
}

TEST_CASE("showing a view alone when it is the only visible one hides nothing") {
    Game g;
    g.world.advance(0.5);
    ScreenView* play = g.ui().viewPlay.Get();
    REQUIRE(play->IsVisible());
    // Play is both the view to show and the only one up. ShowSolo must not take it for one of the
    // others and hide it; the checks follow with no step between, so even the start of a hide
    // would be noticed.
    g.ui().ShowSolo(play);
    CHECK(play->IsVisible());
    CHECK(Visible() == Names{"ViewPlay"});
    // Unset views are skipped, and a disabled view is left alone by HideView.
    g.ui().ShowSolo(nullptr);
    g.ui().HideView(nullptr);
    CHECK(Visible() == Names{"ViewPlay"});
    play->SetEnabled(false);
    g.ui().HideView(play);
    CHECK(play->IsVisible());
}

TEST_CASE("the finish view's content, flag and screen name follow the level result") {
    Game g;
    ViewFinishController& f = g.finish();
    // Inactive objects are not found by name: reach the contents through their fields.
    Engine::GameObject& win = *f.winPanelScreen;
    Engine::GameObject& lose = *f.losePanelScreen;
    REQUIRE(f.listQuotes.size() >= 8);

    // doctest runs the body again from the top for each subcase, so each gets a new Game and a
    // finish view that no result has touched yet.
    SUBCASE("a failed level, then a draw") {
        g.hub().FailLevel();
        CHECK(f.isRematch);
        CHECK_FALSE(win.ActiveSelf());
        CHECK(lose.ActiveSelf());
        CHECK(f.screenName == AnalyticsManager::ScreenName::Lose);
        const std::string& quote = f.textHeaderTitle->Text();
        // Which quote is picked is left open; the title only has to be one from the list.
        CHECK(std::find(f.listQuotes.begin(), f.listQuotes.end(), quote) != f.listQuotes.end());
        // A draw after a failure changes nothing that can be seen here: the rematch flag, the lose
        // panel and the screen name all stay as the failure set them.
        f.OnLevelDraw();
        CHECK(f.isRematch);
        CHECK(lose.ActiveSelf());
        CHECK(f.screenName == AnalyticsManager::ScreenName::Lose);
    }
    SUBCASE("a completed level, then a draw") {
        g.datas().nLevelNumber = 7;
        // The money has to be in before CompleteLevel, because the finish view takes the run's
        // earnings at that call: 1234 added here is read back from fRunEarnings a few lines below.
        InventoryManager::Instance()->IncreaseMoneyAmount(1234);  // earned in the run
        g.hub().CompleteLevel();
        CHECK_FALSE(f.isRematch);
        CHECK(win.ActiveSelf());
        CHECK_FALSE(lose.ActiveSelf());
        CHECK(f.screenName == AnalyticsManager::ScreenName::Win);
        CHECK(f.textWinTitle->Text() == "LEVEL 7");
        CHECK(f.fRunEarnings == doctest::Approx(1234));
        // After a win a draw touches the screen name alone. The win panel stays up and isRematch
        // stays false, while the name goes from Win to Lose.
        f.OnLevelDraw();
        CHECK_FALSE(f.isRematch);
        CHECK(win.ActiveSelf());
        CHECK(f.screenName == AnalyticsManager::ScreenName::Lose);
    }
    SUBCASE("a draw straight away only names the screen") {
        // Raised through the hub and not on the view, so this also shows that the finish view
        // listens to the hub's draw. Neither panel has been chosen yet, and the draw does not
        // choose one.
        g.hub().DrawLevel();
        CHECK_FALSE(f.isRematch);
        CHECK_FALSE(win.ActiveSelf());
        CHECK_FALSE(lose.ActiveSelf());
        CHECK(f.screenName == AnalyticsManager::ScreenName::Lose);
    }
}

// The level number tells the two outcomes apart. With a start at level 3, T after the loss keeps
// 3, and the play button after the win moves on to 4 with 3 as the highest level finished.
TEST_CASE("the finish view's play button and T replay a lost level and go on after a won one") {
    Game g;
    int level = g.datas().nLevelNumber;
    g.hub().FailLevel();
    g.motor().FinishGame(false);
    g.world.advance(0.5);
    g.PressKey(Engine::Key::T);
    CHECK(g.motor().GetState() == GameState::PLAYING);
    CHECK(g.datas().nLevelNumber == level);  // the same level again

    // T does nothing while the finish view is hidden.
    g.world.advance(0.5);
    // The game is already PLAYING, so the state alone could not show whether T started it again.
    // The motor logs each instant start, and comparing the count before and after the key gives
    // the answer. The text must match the log line exactly, colour tag included.
    const char* kInstantly = "<color='cyan'>GameMotor.StartGameInstantly</color>";
    size_t starts = g.services.log.Count(kInstantly);
    g.PressKey(Engine::Key::T);
    CHECK(g.services.log.Count(kInstantly) == starts);
    CHECK(g.motor().GetState() == GameState::PLAYING);
    CHECK(Visible() == Names{"ViewPlay"});

    g.hub().CompleteLevel();
    g.motor().FinishGame(true);
    g.world.advance(0.5);
    g.finish().OnButtonPlayClick();
    CHECK(g.datas().nLevelNumber == level + 1);
    CHECK(PlayerStatsManager::Instance()->GetMaxFinishedLevel() == level);
}

TEST_CASE("visibility progress: only exactly 1 while Visible shows, exactly 0 while hidden hides") {
    Game g;
    ScreenView& main = *g.ui().viewMain;
    auto& c = *main.GetGameObject().GetComponent<ViewMainController>();
    // Starting the scene writes to the log too, so it is emptied before anything is counted.
    g.services.log.Clear();
    // These calls feed the controller progress values by hand while the view is in the wrong state
    // for them. A value of 1 counts only once the view is Visible, so neither this call nor the
    // one made during Showing may log OnShow.
    c.OnVisibilityChanged(1);  // still NotVisible
    c.OnVisibilityChanged(0.5f);
    main.Show();
    c.OnVisibilityChanged(1);  // Showing
    CHECK_FALSE(g.services.log.Contains("ViewMainController OnShow"));
    g.world.advance(0.5);
    // Exactly one: the end of the real show animation logs it, and the values fed by hand before
    // have added nothing.
    CHECK(g.services.log.Count("<color='green'>ViewMainController OnShow</color>") == 1);
    main.Hide();
    g.world.advance(0.5);
    CHECK(g.services.log.Count("<color='yellow'>ViewMainController OnHide</color>") == 1);
}

TEST_CASE("pause and resume: the clock, tweens and music stop and start again") {
    Game g;
    g.world.advance(0.5);
    AudioManager& audio = *AudioManager::Instance();
    Engine::GameObject& probe = g.world.scene().CreateObject("Probe");
    // A slow move to x = 10 over 10 seconds serves as a probe of the game clock. The test lets
    // about 2.5 seconds of unpaused time pass after this, one here and half a second after each of
    // three resumes, so the tween is still under way at the last check.
    Engine::Tween::LocalMoveX(probe.GetTransform(), 10, 10);
    g.world.advance(1);
    float x = probe.GetTransform().LocalPosition().x;
    CHECK(x > 0.5f);
    CHECK(audio.asBackgroundMusic->Clip().Name() == "Track_InGame_Run_Normal");

    struct Way {
        const char* what;
        std::function<void(Game&)> pause;
    };
    // Each way must end in the same paused state and is undone by the resume button at the end of
    // the loop, so the next one starts from a running game.
    const Way ways[] = {
        {"Escape", [](Game& w) { w.PressKey(Engine::Key::Escape); }},
        {"the pause button",
         [](Game& w) {
             // The named object is a holder and the Button sits on a child of it, hence the search
             // through its children.
             w.Obj("ButtonPause").GetComponentInChildren<Engine::Button>()->Click();
             w.step();
         }},
        {"losing focus",
         [](Game& w) {
             w.world.engine.SetAppPaused(true);
             w.step();
         }},
    };
    for (const Way& way : ways) {
        CAPTURE(way.what);
        way.pause(g);
        CHECK(g.motor().GetState() == GameState::PAUSED);
        CHECK(Engine::Time::TimeScale() == 0);
        CHECK(audio.asBackgroundMusic->Clip().Name() == "Track_InGame_Paused");
        // Read after the pause has taken hold. The second that follows must leave x where it is,
        // and the same value is the mark that the tween has to pass once the game is resumed.
        float before = probe.GetTransform().LocalPosition().x;
        g.world.advance(1);
        CHECK(probe.GetTransform().LocalPosition().x == doctest::Approx(before));
        CHECK(Visible() == Names{"ViewPause", "ViewPlay"});

        // Focus coming back does not resume.
        g.world.engine.SetAppPaused(false);
        // Time is given for a resume that should not come: only the player's button may end the
        // pause, even when losing focus was what began it.
        g.world.advance(0.2);
        CHECK(g.motor().GetState() == GameState::PAUSED);

        g.Obj("ButtonResume").GetComponentInChildren<Engine::Button>()->Click();
        g.world.advance(0.5);
        CHECK(g.motor().GetState() == GameState::PLAYING);
        CHECK(Engine::Time::TimeScale() == 1);
        CHECK(audio.asBackgroundMusic->Clip().Name() == "Track_InGame_Run_Normal");
        CHECK(audio.asBackgroundMusic->IsPlaying());
        CHECK(probe.GetTransform().LocalPosition().x > before);
        CHECK(Visible() == Names{"ViewPlay"});
    }
}

// The pause sets the time scale to 0, and leaving by this road never passes through a resume. Exit
// has to put it back to 1 itself, or the next run would start frozen.
TEST_CASE("exit from the pause view leaves the run with the clock running") {
    Game g;
    g.PressKey(Engine::Key::Escape);
    REQUIRE(g.motor().GetState() == GameState::PAUSED);
    g.world.advance(0.5);  // buttons answer once the view is fully shown
    g.Obj("ButtonExit").GetComponentInChildren<Engine::Button>()->Click();
    g.world.advance(0.5);
    CHECK(g.motor().GetState() == GameState::READY_TO_RUN);
    CHECK(Engine::Time::TimeScale() == 1);
    CHECK(Visible() == Names{"ViewMain"});
}

namespace {
// Does nothing when called; what matters is that a backend is present, since the settings view
// offers the vibration switch only then. Pulses are read from Haptics::Recorded(), not from here.
struct FeltHaptics : Services::HapticsBackend {
    void Emphasis(float, float) override {}
    void Vibrate() override {}
};
// Returns null when no such switch is on view. The settings test relies on both answers: present
// on a phone, absent on a desktop.
SettingsToggle* FindToggle(Engine::Scene& scene, SettingsToggle::Setting s) {
    for (SettingsToggle* t : scene.FindObjectsOfType<SettingsToggle>())
        if (t->setting == s) return t;
    return nullptr;
}
// The card's bottom edge and the last shown row's, in canvas units from the card's top.
struct CardFit {
    float card, lastRowBottom;
};
// Rows hang down from the card's top, so their y is negative: a row at -420 that is 110 tall ends
// at 530, and a card 600 tall leaves 70 below it. Each active row overwrites the last, so
// layout->rows must run from top to bottom; with no active row the result stays 0.
CardFit Fit(Engine::Scene& scene) {
    auto* layout = scene.FindObjectOfType<SettingsPanelLayout>();
    REQUIRE(layout);
    CardFit f{layout->panel->sizeDelta.y, 0};
    for (auto& r : layout->rows)
        if (r->GetGameObject().ActiveSelf())
            f.lastRowBottom = -r->anchoredPosition.y + r->sizeDelta.y;
    return f;
}
}  // namespace

TEST_CASE("the settings view's switches store the settings and the audio follows at once") {
    Game g;
    AudioManager& audio = *AudioManager::Instance();
    GameSettingsManager& settings = *GameSettingsManager::Instance();
    // Set before the view is shown, so the view finds a device that can vibrate when it decides on
    // its rows.
    Services::Haptics::SetBackend(std::make_unique<FeltHaptics>());  // a phone
    g.ui().ShowView(g.ui().viewSettings.Get());
    g.world.advance(0.5);
    CHECK(g.world.scene().FindObjectsOfType<SettingsToggle>().size() == 4);
    SettingsToggle* music = FindToggle(g.world.scene(), SettingsToggle::Setting::Music);
    SettingsToggle* sfx = FindToggle(g.world.scene(), SettingsToggle::Setting::SoundFx);
    SettingsToggle* vib = FindToggle(g.world.scene(), SettingsToggle::Setting::Vibration);
    SettingsToggle* calm = FindToggle(g.world.scene(), SettingsToggle::Setting::ReducedMotion);
    REQUIRE(music);
    REQUIRE(sfx);
    REQUIRE(vib);
    REQUIRE(calm);
    CHECK(music->textState->Text() == "ON");
    CHECK(calm->textState->Text() == "OFF");  // off until asked for

    // From here on each click is followed at once by its checks, with no step between: the stored
    // value, the audio and the caption must all have changed by the time Click returns.
    music->button->Click();
    CHECK(settings.GetMusicIsEnabled() == 0);
    CHECK_FALSE(audio.asBackgroundMusic->IsPlaying());
    CHECK(music->textState->Text() == "OFF");
    sfx->button->Click();
    CHECK(settings.GetSoundFxIsEnabled() == 0);
    CHECK_FALSE(audio.bIsSfxEnabled);
    vib->button->Click();
    CHECK(settings.GetVibrationIsEnabled() == 0);
    // With vibration switched off the pulse must be dropped before it is recorded, although a
    // backend is in place to take it.
    HapticsHelper::ShortStrongPulse();
    CHECK(Services::Haptics::Recorded().empty());
    calm->button->Click();
    CHECK(settings.GetReducedMotionIsEnabled() == 1);
    CHECK(ReducedMotion::IsOn());  // the effects' flag follows at once
    CHECK(calm->textState->Text() == "ON");
    calm->button->Click();
    CHECK_FALSE(ReducedMotion::IsOn());
    CHECK(calm->textState->Text() == "OFF");

    music->button->Click();
    CHECK(audio.asBackgroundMusic->IsPlaying());
    CHECK(music->textState->Text() == "ON");
    CardFit phone = Fit(g.world.scene());
    CHECK(phone.card - phone.lastRowBottom == doctest::Approx(70));  // no blank strip

    // A desktop window cannot vibrate: no vibration row, and the card ends as close.
    Services::Haptics::SetBackend(nullptr);
    // The backend changed while the view was open, so the view is closed and opened again before
    // its rows are looked at.
    g.ui().HideView(g.ui().viewSettings.Get());
    g.world.advance(0.5);
    g.ui().ShowView(g.ui().viewSettings.Get());
    g.world.advance(0.5);
    CHECK_FALSE(FindToggle(g.world.scene(), SettingsToggle::Setting::Vibration));
    CHECK(FindToggle(g.world.scene(), SettingsToggle::Setting::ReducedMotion));
    CardFit desk = Fit(g.world.scene());
    CHECK(desk.card - desk.lastRowBottom == doctest::Approx(70));
    // Had the row been dropped from neither the card nor the list, the margin would still be 70.
    // The smaller height shows that the card really closed up.
    CHECK(desk.card < phone.card);
}

TEST_CASE("each view reports its screen visit as it shows") {
    Game g;
    // Each call returns the visits since the one before, joined by "; ", and clears the record. A
    // visit sent twice therefore shows up twice, and no visit at all gives an empty string.
    auto visits = [&g] {
        std::string out;
        for (const std::string& s : g.services.analytics.Summary("standard"))
            if (s.find("screen_visit") != std::string::npos) out += (out.empty() ? "" : "; ") + s;
        g.services.analytics.Clear();
        return out;
    };
    g.world.advance(0.5);
    // Throws away what the start of the first run reported, so the first row sees only its own
    // visit.
    visits();
    struct Row {
        const char* what;
        std::function<void(Game&)> act;
        std::string reported;
    };
    const Row rows[] = {
        {"the settings", [](Game& w) { w.Press("ButtonSettings"); },
         "screen_visit screen_name=Settings"},
        // The level manager reports the lost run, then the finish view its own showing.
        {"the finish view of a lost level", [](Game& w) { w.hub().FailLevel(); },
         "screen_visit screen_name=Lose; screen_visit screen_name=Lose"},
        {"the main view", [](Game& w) { w.motor().ExitGame(true); },
         "screen_visit screen_name=MainMenu"},
        {"the play view (it names no screen)", [](Game& w) { w.Press("ButtonPlay"); },
         "screen_visit screen_name=None"},
    };
    for (const Row& r : rows) {
        CAPTURE(std::string(r.what));
        r.act(g);
        g.world.advance(0.5);
        CHECK(visits() == r.reported);
    }
}

// The percentage is cut, not rounded, so 0.999 reads 99% and 100% is kept for a finished road.
// Fractions outside 0 to 1 are held to the ends: 1.5 reads 100% and -0.2 reads 0%.
TEST_CASE("the lose view tells how far the run got, the best line and a tip") {
    struct Row {
        float fraction;
        const char* text;
    };
    for (Row r :
         {Row{0, "0% OF THE ROAD"}, Row{0.64f, "64% OF THE ROAD"}, Row{0.999f, "99% OF THE ROAD"},
          Row{1, "100% OF THE ROAD"}, Row{1.5f, "100% OF THE ROAD"}, Row{-0.2f, "0% OF THE ROAD"}})
        CHECK(ViewFinishController::ProgressText(r.fraction) == r.text);
    CHECK(ViewFinishController::BestLineText(0).empty());  // no finish line reached yet
    CHECK(ViewFinishController::BestLineText(13) == "BEST LINE 13");

    Game g;
    ViewFinishController& f = g.finish();
    // The best line and the progress must be in place before FailLevel, which writes the lose
    // view's texts on the spot.
    Engine::Preferences().SetInt("Stats_Highscore", 21);
    g.hub().ChangeLevelProgressValue(0, 1, 0.42f);
    g.hub().FailLevel();
    CHECK(f.textLoseProgress->Text() == "42% OF THE ROAD");
    CHECK(f.sliderLoseProgress->Value() == doctest::Approx(0.42f));
    CHECK(f.textLoseBest->Text() == "BEST LINE 21");
    // A copy, not a reference: OnLevelFailed below changes the label's text, and a reference would
    // end up compared with itself.
    std::string tip = f.textLoseTip->Text();
    CHECK(std::find(f.listTips.begin(), f.listTips.end(), tip) != f.listTips.end());
    f.OnLevelFailed();  // the same level failed again: the next tip
    CHECK(f.textLoseTip->Text() != tip);
}

TEST_CASE(
    "a won level's view counts the earnings up and throws confetti, unless motion is reduced") {
    for (bool reduced : {false, true}) {
        CAPTURE(reduced);
        Game g;
        ViewFinishController& f = g.finish();
        // Set before the level is won, since the choice to throw confetti is made when the view
        // appears.
        ReducedMotion::Set(reduced);
        InventoryManager::Instance()->IncreaseMoneyAmount(1234);
        g.hub().CompleteLevel();
        g.motor().FinishGame(true);
        std::vector<std::string> shown;
        for (int i = 0; i < 120; ++i) {
            g.step();
            const std::string& t = f.textEarnings->Text();
            // Keeps a text only when it differs from the one before, so the size of the list is
            // the number of steps the counter showed and not the number of frames.
            if (shown.empty() || shown.back() != t) shown.push_back(t);
        }
        // The count must end on the exact amount within these 120 steps, in the same price format
        // as elsewhere.
        CHECK(shown.back() == "+" + LevelRun::GetPriceWithTags(f.fRunEarnings));
        CHECK(f.fRunEarnings == doctest::Approx(1234));
        CHECK(shown.size() > 5);  // it counted (not motion: it runs either way)
        REQUIRE(f.confetti);
        // The burst shows pieces for a while after the view appears.
        CHECK((f.confetti->VisiblePieces() > 0) == !reduced);
        g.world.advance(3);
        CHECK(f.confetti->VisiblePieces() == 0);
        // The flag is shared by the whole process and outlives this Game, so it is put back for
        // the tests that run after.
        ReducedMotion::Set(false);
    }
}
