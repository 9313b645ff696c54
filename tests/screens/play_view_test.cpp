/*
 * Runs the whole game scene and reads the play view as a player would see it: upgrade cards,
 * wallet, level and progress row, steering hint and key control. Most cases build a Play, change
 * the inventory, the run data or the hub, and check the labels, buttons and active objects that
 * follow. Some cases measure instead: the contrast of a text over its pill, or text widths against
 * their boxes. The last one swaps the preference store beneath the game so that a purchase cannot
 * be saved, and is left out of Emscripten builds.
 */
#include <doctest/doctest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game-flow/GameMotor.h"
#include "platform/GameObject.h"
#include "platform/input/Input.h"
#include "platform/render/Font.h"
#include "platform/services/Haptics.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerMovementController.h"
#include "screens/KeyboardControls.h"
#include "screens/MetaButtonController.h"
#include "screens/ViewPlayController.h"
#include "storage/InventoryManager.h"
#include "storage/PlayerStatsManager.h"
#include "support/GameSceneWorld.h"

#ifndef __EMSCRIPTEN__
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/TempDir.h"
#include "platform/backends/native/SqlitePreferenceStore.h"
#include "screens/SaveNotice.h"
#include "support/FileSizeCap.h"
#endif

using namespace Tavrik;
using Services::Haptics;

namespace {

// The game scene with the play view on screen, plus the view and the inventory looked up once the
// first frames have run. A case that needs untouched money and levels builds a new one, as the
// loops over rows below do.
struct Play : Testing::GameSceneWorld {
    ViewPlayController* view = nullptr;
    InventoryManager* inv = nullptr;
    // `before` runs before the first frame (a store of its own, say).
    explicit Play(const std::function<void()>& before = {}) {
        // The base class is already constructed here, but no step of this fixture has run. The
        // test for an empty function is needed because calling an empty std::function throws.
        if (before) before();
        step();
        world.advance(0.5);  // the play view fully shown
        view = world.scene().FindObjectOfType<ViewPlayController>();
        inv = InventoryManager::Instance();
        REQUIRE(view);
    }
    std::vector<int> upgradeRequests;
    // Called only by cases that look at upgradeRequests. The handler writes into this object, so a
    // Play must not be copied or moved once it listens.
    void Listen() {
        hub().OnStartingLevelUpgrade.Subscribe(this,
                                               [this](int n) { upgradeRequests.push_back(n); });
    }
    Engine::Button& Face(MetaButtonController* m) { return *m->button; }
    GameMotor& motor() { return *GameMotor::Instance(); }
};

// A mission card as a screen would build one: a label, a bar and a claim button.
MissionButtonController& MissionCard(Engine::Scene& scene) {
    Engine::GameObject& card = scene.CreateObject("Mission");
    auto& label = scene.CreateObject("Label").AddComponent<Engine::TextLabel>();
    Engine::GameObject& track = scene.CreateObject("Track");
    auto& slider = track.AddComponent<Engine::Slider>();
    auto& fill = scene.CreateObject("Fill").AddComponent<Engine::Image>();
    Engine::GameObject& claim = scene.CreateObject("Claim");
    claim.AddComponent<Engine::Image>();
    auto& button = claim.AddComponent<Engine::Button>();
    auto& price = scene.CreateObject("Price").AddComponent<Engine::TextLabel>();
    auto& m = card.AddComponent<MissionButtonController>(&button);
    m.missionCategory = MissionButtonController::MissionCategory::Merge;
    m.slider = &slider;
    m.imgSliderFill = &fill;
    m.textLabel = &label;
    m.textPrice = &price;
    // Init comes last, after the card has its category and all its parts: callers check the label,
    // price, bar and button straight after this function returns, with no step in between.
    m.Init();
    return m;
}

}  // namespace

TEST_CASE("an upgrade is usable at exactly its price and not one unit short") {
    Play p;
    MetaButtonController* start = p.view->btnStartingLevel.Get();
    MetaButtonController* shield = p.view->btnShield.Get();
    REQUIRE(start);
    REQUIRE(shield);
    CHECK(p.view->textBtnStartingLevelPrice->Text() == "$100");
    CHECK(p.view->textBtnStartingLevelLevel->Text() == "LV.1");

    struct Row {
        float money;
        bool usable;
    };
    // The price counts as affordable when the money equals it: 99 leaves the $100 card unusable,
    // 100 makes it usable. The amounts fall as well as rise, so a card that switched on but never
    // off again would fail at the second 99.
    for (Row r : {Row{99, false}, Row{100, true}, Row{99, false}, Row{250, true}}) {
        CAPTURE(r.money);
        p.inv->SetMoneyAmount(r.money);  // the money-change event refreshes the panel
        CHECK(p.Face(start).IsInteractable() == r.usable);
        const ButtonFace& want =
            r.usable ? p.view->spMetaButtonActive : p.view->spMetaButtonDeactive;
        CHECK(p.Face(start).GetImage()->color == want.color);
        CHECK(p.Face(start).GetImage()->sprite == want.sprite);
        CHECK(p.view->textMoney->Text() == LevelManager::GetPriceWithTags(r.money));
    }
    // Without this the colour checks in the loop would pass even if a usable and an unusable card
    // looked alike.
    CHECK(p.view->spMetaButtonActive.color != p.view->spMetaButtonDeactive.color);
}

TEST_CASE(
    "a click one unit short only pulses; at the price it buys, and the panel shows the next step") {
    Play p;
    p.Listen();
    p.inv->SetMoneyAmount(99);
    // The haptics record is static and not part of this world, so it is emptied before the first
    // click; the three pulses counted at the end are then those of the three clicks.
    Haptics::ClearRecord();
    p.view->OnBtnUpgradeStartingLevelClick();  // reaches the handler although unusable
    CHECK(Testing::HapticPulses() == std::vector<std::string>{"1.00/0.15"});  // short strong
    CHECK(p.upgradeRequests.empty());
    CHECK(p.inv->GetStartingLevel() == 1);

    p.inv->SetMoneyAmount(300);
    p.view->OnBtnUpgradeStartingLevelClick();
    // The request carries the level wanted, 2, and there is exactly one entry: the refused click
    // before it sent nothing.
    CHECK(p.upgradeRequests == std::vector<int>{2});
    CHECK(p.inv->GetStartingLevel() == 2);
    // 300 less the price of 100 leaves 200. The next step of the starting level also costs 200, so
    // that card stays affordable until the shield is bought.
    CHECK(p.inv->GetMoneyAmount() == doctest::Approx(200));
    CHECK(p.view->textBtnStartingLevelLevel->Text() == "LV.2");
    CHECK(p.view->textBtnStartingLevelPrice->Text() == "$200");
    CHECK(p.view->textMoney->Text() == "$200");
    // The other two are judged against the reduced money: 200 still pays 100.
    CHECK(p.view->btnShield->button->IsInteractable());

    // Buying the shield leaves 100: the starting level (now 200) is out of reach.
    p.view->OnBtnUpgradeShieldClick();
    CHECK(p.inv->GetShieldLevel() == 2);
    CHECK(p.view->textBtnShieldLevel->Text() == "LV.2");
    CHECK_FALSE(p.view->btnStartingLevel->button->IsInteractable());
    // Income is still at its first price of 100, which is exactly what is left, so it stays usable
    // while the starting level at 200 does not.
    CHECK(p.view->btnIncome->button->IsInteractable());
    // A short strong pulse per click, and nothing else (the purchases pulse no more).
    CHECK(Testing::HapticPulses() ==
          std::vector<std::string>{"1.00/0.15", "1.00/0.15", "1.00/0.15"});
}

TEST_CASE("each upgrade card, clicked, buys its own upgrade and shows its own next step") {
    // One card described by pointers to members, so that the same loop can check the card that was
    // bought and the two that must not have changed.
    struct Row {
        const char* name;
        Engine::Ref<MetaButtonController> ViewPlayController::*button;
        Engine::Ref<Engine::TextLabel> ViewPlayController::*level;
        Engine::Ref<Engine::TextLabel> ViewPlayController::*price;
        int (InventoryManager::*stored)() const;
    };
    using V = ViewPlayController;
    const Row rows[] = {
        {"starting level", &V::btnStartingLevel, &V::textBtnStartingLevelLevel,
         &V::textBtnStartingLevelPrice, &InventoryManager::GetStartingLevel},
        {"shield", &V::btnShield, &V::textBtnShieldLevel, &V::textBtnShieldPrice,
         &InventoryManager::GetShieldLevel},
        {"income", &V::btnIncome, &V::textBtnIncomeLevel, &V::textBtnIncomePrice,
         &InventoryManager::GetIncomeLevel},
    };
    for (const Row& bought : rows) {
        CAPTURE(std::string(bought.name));
        Play p;
        // Exactly one upgrade's worth, so the wallet must end at 0. The click then goes to the
        // button itself and not to the view's handler, which makes a card wired to another card's
        // handler show up in the inner loop.
        p.inv->SetMoneyAmount(100);
        (p.view->*bought.button)->button->Click();
        for (const Row& r : rows) {
            CAPTURE(std::string(r.name));
            // Rows are told apart by address. Both loops must therefore take references into the
            // same array; with copies the addresses would differ and no row would count as the one
            // bought.
            bool mine = &r == &bought;
            REQUIRE((p.view->*r.level).Get());
            REQUIRE((p.view->*r.price).Get());
            CHECK((p.inv->*r.stored)() == (mine ? 2 : 1));
            CHECK((p.view->*r.level)->Text() == (mine ? "LV.2" : "LV.1"));
            CHECK((p.view->*r.price)->Text() == (mine ? "$200" : "$100"));
        }
        CHECK(p.inv->GetMoneyAmount() == doctest::Approx(0));
    }
}

TEST_CASE("the level labels read LEVEL 7 and 8; score and progress follow the hub") {
    Play p;
    CHECK(p.view->textLevelFrom->Text() == "LEVEL 1");
    CHECK(p.view->textLevelTo->Text() == "2");
    // Six levels stored as finished: the next new game is level 7, and the labels follow.
    PlayerStatsManager::Instance()->SetMaxFinishedLevel(6);
    // Leaving the game has to follow the write to the stats: the new game takes its number from
    // the stored progress, 6 + 1 = 7. The REQUIRE below confirms that before the labels are
    // judged.
    p.motor().ExitGame(true);
    p.step();
    REQUIRE(p.datas().nLevelNumber == 7);
    CHECK(p.view->textLevelFrom->Text() == "LEVEL 7");
    CHECK(p.view->textLevelTo->Text() == "8");
    p.datas().nScore = 42;
    // The score was written straight into the run data, so it is this call on the hub that carries
    // it to the label and the pill.
    p.hub().UpdateScoreValue();
    CHECK(p.view->textScore->Text() == "42");
    REQUIRE(p.view->goScorePanel);
    CHECK(p.view->goScorePanel->ActiveSelf());  // a score shows on its pill
    p.datas().nScore = 0;
    p.hub().UpdateScoreValue();
    CHECK_FALSE(p.view->goScorePanel->ActiveSelf());  // no lone "0" over the road
    p.hub().ChangeLevelProgressValue(0, 200, 50);
    Engine::Slider& bar = *p.view->sliderLevelProgress;
    CHECK(bar.MinValue() == 0);
    CHECK(bar.MaxValue() == 200);
    CHECK(bar.Value() == 50);
    // The value 50 in a range of 0 to 200 is a quarter, and the bar shows it by placing the right
    // anchor of its fill at 0.25.
    CHECK(bar.fillRect->anchorMax.x == doctest::Approx(0.25f));
}

TEST_CASE("each money change punches the icon, the previous punch completed first") {
    Play p;
    Engine::Transform& icon = p.view->trMoneyIcon->GetTransform();
    p.inv->IncreaseMoneyAmount(10);
    p.world.step(2);  // mid-swing
    CHECK(icon.LocalScale().x != doctest::Approx(1.0f));
    CHECK(Engine::Tween::IsTweening(icon));
    p.inv->IncreaseMoneyAmount(10);
    // The first punch was completed (back at rest) and a single new one runs.
    CHECK(Engine::Tween::SystemOf(p.world.scene()).CompleteAll(&icon, false) == 1);
    // Completing a punch brings the icon back to the scale it started from. Had the second punch
    // begun from the swung scale of the first, the icon would come to rest off its size; the count
    // of 1 above likewise rules out two punches running together.
    CHECK(icon.LocalScale().x == doctest::Approx(1.0f));
    p.inv->IncreaseMoneyAmount(10);
    // Here the punch is left to end by itself, where the one before was completed by hand.
    p.world.advance(0.3);
    CHECK(icon.LocalScale().x == doctest::Approx(1.0f));
    CHECK_FALSE(Engine::Tween::IsTweening(icon));
}

TEST_CASE("the controls helper stays until the first touch, then goes with the meta panel") {
    Play p;
    Engine::GameObject& helper = *p.view->goControlsHelpers;
    Engine::GameObject& meta = p.view->trMetaPanelLevelStart->GetGameObject();
    Engine::RectTransform& row = *p.view->trProgress;
    // Where the row stands: which of its two places it fills, and how high that is.
    auto standsIn = [&row](Engine::RectTransform* place) {
        // The parent tells which place the row was put into, and the equal screen rectangles tell
        // that it was also fitted there. A row moved to a new parent but keeping its old offset
        // would pass the first test and fail the second.
        return place && row.GetTransform().Parent() == &place->GetTransform() &&
               row.ScreenRect() == place->ScreenRect();
    };
    CHECK(helper.ActiveSelf());
    CHECK(meta.ActiveSelf());
    CHECK(standsIn(p.view->trProgressStartPlace.Get()));
    p.world.advance(10);  // long past any timeout: nobody has touched yet
    CHECK(helper.ActiveSelf());
    p.datas().OnFirstTouchOccured();
    CHECK_FALSE(helper.ActiveSelf());
    CHECK_FALSE(meta.ActiveSelf());
    CHECK(standsIn(p.view->trProgressRunPlace.Get()));  // down to the bottom edge
    p.world.advance(2.5);
    CHECK_FALSE(helper.ActiveSelf());

    // The next run shows both again, the row back over the cards.
    p.motor().ExitGame(true);
    // The new run starts in the same scene, with the same view and the same row, so what the first
    // touch hid and moved has to be put back by the view itself.
    p.motor().StartGame();
    p.world.advance(0.5);
    CHECK(helper.ActiveSelf());
    CHECK(meta.ActiveSelf());
    CHECK(standsIn(p.view->trProgressStartPlace.Get()));
    // Screen y grows upwards here, so the start place lies higher. The gap of more than 200 makes
    // sure the two places are clearly apart and standsIn cannot be true of both.
    CHECK(p.view->trProgressStartPlace->ScreenRect().y >
          p.view->trProgressRunPlace->ScreenRect().y + 200);
}

TEST_CASE("a first touch taken before the view has finished showing keeps the cards away") {
    Play p;
    Engine::GameObject& meta = p.view->trMetaPanelLevelStart->GetGameObject();
    p.datas().OnFirstTouchOccured();
    REQUIRE_FALSE(meta.ActiveSelf());
    // Called by hand to bring the late end of the animation about. The view must go by whether the
    // run has had its first touch, and not show the cards merely because it is now fully visible.
    p.view->OnShow();  // the view's show animation ends after the touch
    CHECK_FALSE(meta.ActiveSelf());
    CHECK(p.view->trProgress->GetTransform().Parent() ==
          &p.view->trProgressRunPlace->GetTransform());
}

TEST_CASE("the mission card stays off the play view") {
    Play p;
    CHECK(p.world.scene().FindObjectsOfType<MissionButtonController>(true).empty());
}

TEST_CASE("the mission button shows its fixed state and refreshes on wallet changes") {
    Play p;
    // Built by hand because the play view has no such card, as the case above checks.
    auto* mission = &MissionCard(p.world.scene());
    CHECK(mission->GetCategory() == MissionButtonController::MissionCategory::Merge);
    CHECK(mission->textLabel->Text() == "MAKE 3 MERGES");
    CHECK(mission->textPrice->Text() == "$0");
    CHECK(mission->slider->Value() == 0);
    CHECK_FALSE(mission->btnClaim->IsInteractable());

    struct Row {
        MissionButtonController::MissionCategory c;
        const char* label;
    };
    // The last row casts 9, which none of the named categories used here covers, to check that an
    // unknown category gives an empty label and an unusable button.
    for (Row r : {Row{MissionButtonController::MissionCategory::PaintCanvas, "PAINT 3 CANVASES"},
                  Row{MissionButtonController::MissionCategory::BuyBucket, "BUY 3 BUCKETS"},
                  Row{static_cast<MissionButtonController::MissionCategory>(9), ""}}) {
        mission->missionCategory = r.c;
        // Switched on by force first, so that finding it off below proves the refresh did it.
        // Without this the check would pass on the state left by the round before.
        mission->btnClaim->SetInteractable(true);
        // Emptied in each round, so the log line looked for below must come from this round's
        // refresh and not from an earlier one.
        p.services.log.Clear();
        mission->GetGameObject().SetActive(false);  // a disabled card still follows the wallet
        p.inv->IncreaseMoneyAmount(5);
        CHECK(mission->textLabel->Text() == r.label);
        CHECK_FALSE(mission->btnClaim->IsInteractable());
        CHECK(p.services.log.Contains("<color='orange'>Mission Button: </color> "));
        // Made active again so that the next round's SetActive(false) is a real change, and so
        // that the claim clicks after the loop reach an active card.
        mission->GetGameObject().SetActive(true);
    }
    mission->missionCategory = MissionButtonController::MissionCategory::Merge;
    mission->UpdateInfos();
    CHECK(p.services.log.Contains("<color='orange'>Mission Button: </color> Merge fill: 0"));

    // The claim button, tapped: unusable, it does nothing; made usable by force, its
    // click pulses, logs and grants nothing.
    const char* kClaimLine = "<color='orange'>OnButtonClaimClick: </color> Merge";
    Haptics::ClearRecord();
    p.services.log.Clear();
    float money = p.inv->GetMoneyAmount();
    REQUIRE_FALSE(mission->btnClaim->IsInteractable());
    mission->btnClaim->Click();
    CHECK(Haptics::Recorded().empty());
    CHECK_FALSE(p.services.log.Contains(kClaimLine));
    mission->btnClaim->SetInteractable(true);
    mission->btnClaim->Click();
    // A REQUIRE and not a CHECK, as the next line reads element 0 and must not run on an empty
    // record.
    REQUIRE(Haptics::Recorded().size() == 1);
    CHECK(Haptics::Recorded()[0].amplitude == doctest::Approx(1.0f));
    const auto& lines = p.services.log.Lines();
    // Counts the lines where Contains would only find one: a click handler subscribed twice would
    // log the claim twice and fail here.
    CHECK(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) {
              return l.find(kClaimLine) != std::string::npos;
          }) == 1);
    CHECK(p.inv->GetMoneyAmount() == money);
}

TEST_CASE("meta buttons without a button, and a play view without its optional parts, do nothing") {
    Play p;
    Engine::GameObject& bare = p.world.scene().CreateObject("Bare");
    auto& meta = bare.AddComponent<MetaButtonController>();
    CHECK_FALSE(meta.button);
    // The object has no Button, so the reference is null. This call and the next must return
    // without using it.
    meta.ToggleButton(true);
    meta.SetSprite({"x", Engine::Color::White()});

    // A meta button finds the button on its own object at creation.
    Engine::GameObject& own = p.world.scene().CreateObject("Own");
    own.AddComponent<Engine::Image>();
    // The button has to be on the object before the meta button is added, since the meta button
    // looks for it when it is created.
    Engine::Button& b = own.AddComponent<Engine::Button>();
    auto& m2 = own.AddComponent<MetaButtonController>();
    CHECK(m2.button == &b);
    m2.ToggleButton(false);
    CHECK_FALSE(b.IsInteractable());

    ViewPlayController& v = *p.view;
    v.sliderLevelProgress.Reset();
    v.textLevelFrom.Reset();
    v.textLevelTo.Reset();
    v.textScore.Reset();
    v.goControlsHelpers.Reset();
    v.trMetaPanelLevelStart.Reset();
    // Each call from here to OnShow leads to a part that has just been reset. Nothing is checked
    // in between: the test is that the view gets through them with null references.
    p.hub().ChangeLevelProgressValue(0, 1, 0.5f);
    p.hub().UpdateScoreValue();
    v.UpdateLevelLabels();
    p.datas().OnFirstTouchOccured();
    v.OnShow();
    // The money text was not reset, so it must still be right. This shows that the view goes on
    // serving the parts it has when others are absent.
    CHECK(v.textMoney->Text() == LevelManager::GetPriceWithTags(p.inv->GetMoneyAmount()));
}

TEST_CASE("the play view's home button leaves the run for the main view, a level prepared") {
    Play p;
    int level = p.datas().nLevelNumber;
    p.Press("ButtonHome");
    // Half a second for the views to change over, so that the list below holds the main view alone
    // and not the play view on its way out.
    p.world.advance(0.5);
    CHECK(p.motor().GetState() == GameState::READY_TO_RUN);
    // Going home neither finishes nor skips the level: the game prepared is the one that was left.
    CHECK(p.datas().nLevelNumber == level);
    std::vector<std::string> visible;
    for (Engine::ScreenView* v : Engine::ScreenView::VisibleViews())
        visible.push_back(v->GetGameObject().Name());
    CHECK(visible == std::vector<std::string>{"ViewMain"});
    CHECK(p.services.log.Contains("GameMotor.ExitGame"));
}

TEST_CASE("money earned in a run counts up in the wallet through prices in between") {
    Play p;
    p.inv->SetMoneyAmount(100);
    CHECK(p.view->textMoney->Text() == "$100");  // before the run: at once
    REQUIRE(p.motor().IsPlaying());
    p.datas().OnFirstTouchOccured();
    p.inv->IncreaseMoneyAmount(1000);
    std::vector<std::string> shown;
    // The text is read before each step and kept only when it differs from the last one kept. The
    // first entry is therefore what the wallet showed before any frame had passed, still $100
    // although the inventory already holds 1100.
    for (int i = 0; i < 60; ++i) {
        if (shown.empty() || shown.back() != p.view->textMoney->Text())
            shown.push_back(p.view->textMoney->Text());
        p.step(1);
    }
    CHECK(shown.front() == "$100");
    CHECK(shown.back() == "$1.10K");
    CHECK(shown.size() > 5);
    // Every step is the price text of an amount between the two, rising.
    float last = 100;
    for (const std::string& s : shown) {
        bool matches = false;
        // Looks for a whole amount that gives this text, searching upwards from the last one
        // found, so a text that fell back finds no match. Above a thousand many amounts share one
        // text, as $1.10K has only two decimals; the first that fits is taken, which leaves the
        // higher ones open for the texts that follow.
        for (float v = last; v <= 1100 && !matches; v += 1)
            if (LevelManager::GetPriceWithTags(v) == s) {
                matches = true;
                last = v;
            }
        CHECK_MESSAGE(matches, s);
    }
    // Spending shows at once.
    p.inv->SetMoneyAmount(300);
    // No step between the change and the check: a falling amount must not count down, even within
    // a run.
    CHECK(p.view->textMoney->Text() == "$300");
}

TEST_CASE("the wallet's count-up shows cents only where the amounts themselves have them") {
    // Each text the wallet showed on its way from one amount to the next.
    struct Row {
        float from, to;
        std::vector<std::string> firstAndLast;
    };
    // The fractions are halves and quarters, which a float holds exactly, so no rounding gets into
    // the expected texts. The last row leaves no whole amount between its ends, so the wallet must
    // go from $862 straight to $863.
    const Row rows[] = {
        {100, 1100, {"$100", "$1.10K"}}, {787.5f, 862.5f, {"$787.50", "$862.50"}},
        {0, 75, {"$0", "$75"}},          {40.25f, 41.75f, {"$40.25", "$41.75"}},
        {862, 863, {"$862", "$863"}},
    };
    for (const Row& r : rows) {
        CAPTURE(r.from);
        CAPTURE(r.to);
        Play p;
        p.inv->SetMoneyAmount(r.from);
        REQUIRE(p.motor().IsPlaying());
        p.datas().OnFirstTouchOccured();
        p.inv->SetMoneyAmount(r.to);
        std::vector<std::string> shown;
        for (int i = 0; i < 60; ++i) {
            if (shown.empty() || shown.back() != p.view->textMoney->Text())
                shown.push_back(p.view->textMoney->Text());
            p.step(1);
        }
        // Guards the reads of front and back, and makes sure the wallet did change within the 60
        // steps.
        REQUIRE(shown.size() >= 2);
        CHECK(shown.front() == r.firstAndLast[0]);
        CHECK(shown.back() == r.firstAndLast[1]);
        // In between: the price text of a whole amount, rising, past the start.
        float last = r.from;
        for (size_t i = 1; i + 1 < shown.size(); ++i) {
            CAPTURE(shown[i]);
            bool whole = false;
            // Only whole amounts below the target are tried. From 40.25 to 41.75 the search starts
            // at ceil(40.25) = 41 and stops before 42, so $41 is the one text allowed on the way
            // and something like $40.90 would fail.
            for (float v = std::ceil(last); v < r.to && !whole; v += 1)
                if (LevelManager::GetPriceWithTags(v) == shown[i]) {
                    whole = true;
                    last = v;
                }
            CHECK(whole);
        }
    }
}

namespace {
// WCAG relative luminance of an sRGB colour, and the contrast of two.
double Luminance(Engine::Color c) {
    // Undoes the sRGB curve, because the weights below apply to linear light. Channels run from 0
    // to 1: a stored 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.21.
    auto lin = [](double v) {
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1 and black 0. Alpha plays no part, so a see-through
    // colour has to go through Over before it is measured.
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(Engine::Color a, Engine::Color b) {
    double la = Luminance(a), lb = Luminance(b);
    // The lighter colour always goes on top, so the order of the arguments does not matter. Equal
    // colours give 1, and black against white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
Engine::Color Over(Engine::Color top, Engine::Color under) {
    auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}
}  // namespace

TEST_CASE("the hint reads at 4.5:1 or better over the lightest and darkest backgrounds") {
    Play p;
    Engine::GameObject& helper = *p.view->goControlsHelpers;
    Engine::TextLabel* caption = nullptr;
    Engine::Image* pill = nullptr;
    for (Engine::TextLabel* t : p.world.scene().FindObjectsOfType<Engine::TextLabel>())
        if (t->Text() == "HOLD AND DRAG TO STEER") caption = t;
    REQUIRE(caption);
    // Climbs from the caption to the nearest parent that has an Image. The climb ends at the
    // helper object itself, so an image there or higher up, which may back more than the caption,
    // is not taken for its pill.
    for (Engine::Transform* q = caption->GetTransform().Parent(); q && !pill; q = q->Parent()) {
        if (&q->GetGameObject() == &helper) break;
        pill = q->GetGameObject().GetComponent<Engine::Image>();
    }
    REQUIRE(pill);  // the caption sits on a pill of its own
    // Snow and sky are the lightest things behind it, the road the darkest.
    for (Engine::Color behind : {Engine::Color(1, 1, 1, 1), Engine::Color(0.55f, 0.75f, 1, 1),
                                 Engine::Color(0.2f, 0.22f, 0.27f, 1)}) {
        CAPTURE(behind.r);
        CHECK(Contrast(caption->color, Over(pill->color, behind)) >= 4.5);
    }
}

TEST_CASE("the wallet's amount reads at 4.5:1 or better on its pill, whatever passes behind") {
    Play p;
    Engine::TextLabel& money = *p.view->textMoney;
    Engine::Image* pill = nullptr;
    // The wallet's pill is a sibling of the text and not its parent, so it is looked for by name
    // among the children they share a parent with.
    for (Engine::Transform* c : money.GetTransform().Parent()->Children())
        if (c->GetGameObject().Name() == "Pill")
            pill = c->GetGameObject().GetComponent<Engine::Image>();
    REQUIRE(pill);
    // Snow, sky, road and a rival's red or green label are what pass behind the wallet.
    for (Engine::Color behind :
         {Engine::Color(1, 1, 1, 1), Engine::Color(0.55f, 0.75f, 1, 1),
          Engine::Color(0.2f, 0.22f, 0.27f, 1), Engine::Color(0.9f, 0.1f, 0.1f, 1),
          Engine::Color(0.45f, 1, 0.45f, 1)}) {
        CAPTURE(behind.r);
        CAPTURE(behind.g);
        Engine::Color back = Over(pill->color, behind);
        CHECK(Contrast(money.color, back) >= 4.5);
        // Nothing reads through: what is behind changes the backing by under 5%.
        CHECK(std::fabs(back.r - pill->color.r) + std::fabs(back.g - pill->color.g) +
                  std::fabs(back.b - pill->color.b) <
              0.05 * 3);
    }
}

TEST_CASE("LEVEL N stands on a pill as wide as its text and reads over snow, road and start line") {
    Play p;
    Engine::GameObject* pillObject = p.world.scene().Find("LevelFromPill");
    REQUIRE(pillObject);
    Engine::Image* pill = pillObject->GetComponent<Engine::Image>();
    REQUIRE(pill);
    Engine::TextLabel& label = *p.view->textLevelFrom;
    // Drawn under the text: the text's sibling, before it.
    const auto& row = label.GetTransform().Parent()->Children();
    // Position among the siblings. It can only be compared for two objects under the same parent,
    // which is why the parents are required to match first.
    auto at = [&row](const Engine::Transform* t) {
        return std::find(row.begin(), row.end(), t) - row.begin();
    };
    REQUIRE(pillObject->GetTransform().Parent() == label.GetTransform().Parent());
    CHECK(at(&pillObject->GetTransform()) < at(&label.GetTransform()));
    Engine::Font& font = Engine::Font::Default();
    REQUIRE(font.IsLoaded());
    // From one digit to six. The last level is one past what the row is sized for at full size, so
    // it also covers a text that may have to shrink.
    for (int level : {1, 47, 99999, 100000}) {
        CAPTURE(level);
        p.datas().nLevelNumber = level;
        p.view->UpdateLevelLabels();
        // The pill is measured after a step, so that a width it takes up during the frame is the
        // one compared.
        p.step(1);
        // The text as drawn on screen: left in its box, at its fitted size.
        Engine::Rect box = label.GetRectTransform()->ScreenRect();
        // Screen pixels per layout unit: a box 300 units wide that covers 150 pixels gives 0.5,
        // and a font size of 60 becomes 30. This holds because the box takes its width from
        // sizeDelta alone, without stretched anchors.
        float scale = box.width / label.GetRectTransform()->sizeDelta.x;
        float px = label.FittedSize(font, label.fontSize * scale, box.Size());
        Engine::Vec2 text = font.Measure(label.Text(), px);
        float textTop = box.Center().y + text.y * 0.5f, textBottom = box.Center().y - text.y * 0.5f;
        Engine::Rect back = pill->GetRectTransform()->ScreenRect();
        CHECK(back.x < box.x);
        CHECK(back.x + back.width > box.x + text.x);
        CHECK(back.y < textBottom);
        CHECK(back.y + back.height > textTop);
        // Snug: no more than a margin of a third of the text's height on either side.
        CHECK(back.width < text.x + text.y * 1.5f);
    }
    // Behind it: the snow and the start line's white squares (the lightest), its dark
    // squares, the start platform and the road.
    const Engine::Color behind[] = {{1, 1, 1, 1},
                                    {0.12f, 0.13f, 0.16f, 1},
                                    {0.8f, 0.84f, 0.91f, 1},
                                    {64 / 255.0f, 68 / 255.0f, 82 / 255.0f, 1}};
    for (Engine::Color b : behind) {
        CAPTURE(b.r);
        CHECK(Contrast(label.color, Over(pill->color, b)) >= 4.5);
    }
}

TEST_CASE("the progress row's texts fit at full size up to level 99,999 on the narrowest column") {
    Play p;
    Engine::Font& font = Engine::Font::Default();
    REQUIRE(font.IsLoaded());
    Engine::RectTransform& row = *p.view->trProgress;
    // The row fills its place; both places are the same size.
    Engine::Vec2 rowSize = p.view->trProgressRunPlace->sizeDelta;
    CHECK(p.view->trProgressStartPlace->sizeDelta == rowSize);
    CHECK(rowSize.x <= 1080 - 2 * 30);  // the portrait column, a margin each side
    // 99999 is the limit in the case's name. The neighbours 999 and 10000 are there because the
    // second label shows the next level: at 999 it already has a digit more than the first.
    for (int level : {1, 999, 10000, 99999}) {
        CAPTURE(level);
        p.datas().nLevelNumber = level;
        p.view->UpdateLevelLabels();
        for (Engine::TextLabel* label : {p.view->textLevelFrom.Get(), p.view->textLevelTo.Get()}) {
            CAPTURE(label->Text());
            // Box and font size are both in layout units, so no screen scale is needed. The text
            // is measured at its full fontSize and not at the fitted size, since shrinking would
            // hide a text that is too wide.
            Engine::Vec2 box = label->GetRectTransform()->sizeDelta;
            CHECK(font.Measure(label->Text(), label->fontSize).x <= box.x);
        }
    }
    // The row's parts stay inside the row, side by side.
    float right = 0;
    for (Engine::Transform* part : row.GetTransform().Children()) {
        auto* r = part->GetGameObject().GetComponent<Engine::RectTransform>();
        // The score pill stands above, the level's pill under its text.
        if (!r || r->anchorMin.y != 0.5f) continue;
        // Left edge within the row: the anchor's point, plus the offset, less the share of the
        // width that lies left of the pivot. Anchored at 0.5 of a row 1000 wide, with offset 20,
        // pivot 0.5 and width 200, that is 500 + 20 - 100 = 420.
        float left =
            r->anchorMin.x * rowSize.x + r->anchoredPosition.x - r->pivot.x * r->sizeDelta.x;
        // Compares each part with the one before it in child order, so the parts must also be
        // listed from left to right; parts swapped in the hierarchy fail even if they do not
        // overlap. The 0.01 allows for float rounding.
        CHECK(left >= right - 0.01f);
        right = left + r->sizeDelta.x;
    }
    CHECK(right <= rowSize.x + 0.01f);
}

TEST_CASE("a key's lane step moves the character exactly as a drag of that length does") {
    // Plays one run in a world of its own and returns the sideways offset of the character after
    // each of 30 steps. Both runs open with the same key and the same number of steps, so the kind
    // of input is the only difference.
    auto run = [](bool byKey) {
        Play p;
        Engine::Input::FeedKey(Engine::Key::Space, true);  // starts the level either way
        p.step(1);
        Engine::Input::FeedKey(Engine::Key::Space, false);
        p.step(1);
        REQUIRE(p.datas().bIsFirstTouchOccured);
        auto* m = p.world.scene().FindObjectOfType<PlayerMovementController>();
        REQUIRE(m);
        // One lane to the right from the middle: 2.75 m, so 2.75 / Multiplier drag units.
        float step = 2.75f / m->Multiplier;
        Engine::Vec2 at{270, 700};
        if (byKey) {
            Engine::Input::FeedKey(Engine::Key::Right, true);
            // Both branches spend exactly one step here. The key needs it to be read and the touch
            // needs it to be down before it moves, and equal counts keep the two lists of offsets
            // aligned frame by frame.
            p.step(1);  // read this frame, reported with the next one
            Engine::Input::FeedKey(Engine::Key::Right, false);
        } else {
            Engine::Input::FeedTouch(5, at, true);
            p.step(1);
            // Touches are fed in screen pixels, so the step in drag units is multiplied by the DPI
            // scale.
            Engine::Input::FeedTouch(
                5, at + Engine::Vec2{step * Engine::Input::ScreenDpiScale(), 0}, true);
        }
        std::vector<float> offsets;
        for (int i = 0; i < 30; ++i) {
            p.step(1);
            offsets.push_back(m->splineFollower->MotionOffset().x);
        }
        return offsets;
    };
    std::vector<float> key = run(true), drag = run(false);
    // Compared without a tolerance: a key is meant to become the very same drag, so every one of
    // the 30 offsets must be identical and not just the place where the character ends up.
    CHECK(key == drag);
    CHECK(key.back() == doctest::Approx(2.75f).epsilon(0.01));  // a whole lane
    // Already on the outer lane at 2.75, a step to the right stops at the edge of the road: (3.1 -
    // 2.75) / 0.02 = 17.5. The next line is the same on the left side, with the sign turned.
    CHECK(KeyboardControls::LaneStep(2.75f, 1, 2.75f, 3.1f, 0.02f) == doctest::Approx(17.5f));
    CHECK(KeyboardControls::LaneStep(-2.75f, -1, 2.75f, 3.1f, 0.02f) == doctest::Approx(-17.5f));
    // Between lanes the step goes to the next lane's centre and not a full lane further: (2.75 -
    // 1.0) / 0.02 = 87.5.
    CHECK(KeyboardControls::LaneStep(1.0f, 1, 2.75f, 3.1f, 0.02f) == doctest::Approx(87.5f));
}

#ifndef __EMSCRIPTEN__
TEST_CASE("a purchase the store cannot save is undone, in the store, on the cards and on disk") {
    namespace fs = std::filesystem;
    // A store that stops saving in the run (its disk fills up), and one that never
    // could (its shared-memory file is a folder: it is read, not written).
    for (bool fullDisk : {true, false}) {
        CAPTURE(fullDisk);
        Testing::TempDir dir;
        std::string path = Engine::PreferenceStorePath(dir.Path());
        // Puts 350 on disk before the game starts and before saving is made to fail, so both kinds
        // of store have something to read.
        Engine::OpenSqlitePreferenceStore(path)->SetFloat("MoneyAmount", 350.0f);
        if (!fullDisk) fs::create_directories(path + "-shm");
        // The store has to be in place before the first frame, hence the function passed in. The
        // REQUIRE that follows shows that reading works in both cases, so what fails later is the
        // saving.
        Play p([&] { Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(path)); });
        REQUIRE(p.view->textMoney->Text() == "$350");

        Engine::RecordingLogSink log;
        std::optional<Testing::FileSizeCap> full;
        std::error_code ec;
        // The size of the write-ahead log, which SQLite appends new writes to. If the file does
        // not exist, ec is set and the cap becomes 0.
        uintmax_t logBytes = fs::file_size(path + "-wal", ec);
        // Capping files at the log's present size lets what is written stay and makes the next
        // append fail, as on a full disk. The optional allows the cap to be lifted in the middle
        // of the case.
        if (fullDisk) full.emplace(static_cast<rlim_t>(ec ? 0 : logBytes));
        p.view->btnStartingLevel->button->Click();
        // From here the cards, the wallet and the inventory must all read as before the click:
        // level 1, the price of $100 and 350 in money, with the button still usable for another
        // try.
        CHECK(p.inv->GetStartingLevel() == 1);
        CHECK(p.inv->GetMoneyAmount() == 350.0f);
        CHECK(p.view->textBtnStartingLevelLevel->Text() == "LV.1");
        CHECK(p.view->textBtnStartingLevelPrice->Text() == "$100");
        CHECK(p.view->textMoney->Text() == "$350");
        CHECK(p.view->btnStartingLevel->button->IsInteractable());
        CHECK(
            log.Contains("Upgrades: the starting level upgrade to level 2 for 100 is undone, "
                         "as progress cannot be saved ("));
        // The reason given between the brackets comes from the store and may differ between the
        // two cases, so the message is checked on either side of it.
        CHECK(log.Contains("); the level stays 1 and the money 350"));
        p.step(16);
        Engine::GameObject* pill = p.world.scene().Find("SaveNoticePill");
        REQUIRE(pill);
        CHECK(pill->ActiveInHierarchy());

        // The file holds neither write.
        full.reset();
        // Takes the folder out of the way, so that a store opened on this path from now on can
        // write.
        fs::remove(path + "-shm", ec);
        // The game lets go of its store before another one opens the file, so the values read next
        // are those on disk.
        Engine::SetPreferences(nullptr);
        {
            auto s = Engine::OpenSqlitePreferenceStore(path);
            // The key must be absent altogether: the level was never stored before, so undoing the
            // purchase must not leave even a 1 behind.
            CHECK_FALSE(s->HasKey("StartingLevel"));
            CHECK(s->GetFloat("MoneyAmount") == 350.0f);
        }

        // Once the store can save, the same click buys the step, and the file has it.
        Engine::SetPreferences(Engine::OpenSqlitePreferenceStore(path));
        // The same world goes on with its 350 in hand, so the purchase leaves 350 - 100 = 250, and
        // the pill must be gone some steps later.
        p.view->btnStartingLevel->button->Click();
        CHECK(p.view->textBtnStartingLevelLevel->Text() == "LV.2");
        CHECK(p.view->textMoney->Text() == "$250");
        p.step(16);
        CHECK_FALSE(pill->ActiveInHierarchy());
        // Let go of again before the file is reopened, for the same reason as above. This time
        // both halves of the purchase must be there, the level and the reduced money.
        Engine::SetPreferences(nullptr);
        auto s = Engine::OpenSqlitePreferenceStore(path);
        CHECK(s->GetInt("StartingLevel") == 2);
        CHECK(s->GetFloat("MoneyAmount") == 250.0f);
    }
}
#endif
