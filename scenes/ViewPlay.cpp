#include "game-flow/GameMotor.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/input/Input.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScreenView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "scenes/UiKit.h"
#include "scenes/Views.h"
#include "screens/HitFlash.h"
#include "screens/Icons.h"
#include "screens/MetaButtonController.h"
#include "screens/ScreenFit.h"
#include "screens/TextBacking.h"
#include "screens/UIManager.h"
#include "screens/ViewPlayController.h"

namespace Tavrik {

using namespace Engine;
using namespace Ui;
namespace P = Ui::Palette;

namespace {

const Color kChrome{0.16f, 0.19f, 0.32f, 0.92f};
const Color kTray{0.1f, 0.12f, 0.22f, 1};

// The progress row's place: over the bottom edge in a run, over the cards before.
constexpr float kProgressRunY = 110;
constexpr float kProgressStartY = 660;
constexpr float kProgressRowWidth = 1000;
constexpr float kLevelLabelWidth = 400;
constexpr float kLevelLabelSize = 56;
constexpr float kBadgeWidth = 230;
constexpr float kBadgeTextSize = 56;
// The hint's bottom edge as a share of the screen's height: above the character's
// head on every portrait screen.
constexpr float kHintHeight = 0.6f;
constexpr float kHintSize = 46;
constexpr float kHintKeysSize = 38;
const ButtonFace kUpgradeActive{"button", P::kBlue};
const ButtonFace kUpgradeInactive{"button", Color(0.45f, 0.47f, 0.55f, 1)};

struct UpgradeCard {
    MetaButtonController* meta = nullptr;
    TextLabel* level = nullptr;
    TextLabel* price = nullptr;
};

UpgradeCard MakeUpgradeCard(Scene& scene, Transform* tray, const char* name, float x,
                            const char* title, const std::string& icon,
                            std::function<void(ViewPlayController&)> click,
                            Ref<ViewPlayController> ctl) {
    ButtonParts b = MakeButton(scene, name, tray, {{0.5f, 0}, {x, 30}, {300, 400}, {0.5f, 0}},
                               kUpgradeActive.color, "", 0, 1, [ctl, click] {
                                   if (ViewPlayController* c = ctl.Get()) click(*c);
                               });
    Transform* f = &b.face->GetTransform();
    Text(scene, "Title", f, {{0.5f, 1}, {0, -50}, {270, 60}}, title, 40, P::kWhite);
    Text(scene, "Icon", f, {{0.5f, 0.5f}, {0, 50}, {200, 110}}, icon, 84, P::kWhite);
    UpgradeCard card;
    card.level =
        &Text(scene, "Level", f, {{0.5f, 0.5f}, {0, -50}, {260, 70}}, "LV.1", 52, P::kWhite);
    Panel(scene, "PricePill", f, {{0.5f, 0}, {0, 70}, {250, 84}}, Color(0, 0, 0, 0.3f));
    card.price = &Text(scene, "Price", f, {{0.5f, 0}, {0, 70}, {230, 70}}, "$100", 50, P::kGold);
    card.meta = &b.face->GetGameObject().AddComponent<MetaButtonController>();
    card.meta->button = b.button;
    card.meta->textTitle = nullptr;
    return card;
}

// Red bands along the four edges, under the rest of the view, faded by a hit.
void BuildHitFlash(Scene& scene, Transform* view) {
    GameObject& o = Fill(scene, "HitFlash", view);
    CanvasGroup& group = o.AddComponent<CanvasGroup>();
    group.blocksRaycasts = false;
    group.interactable = false;
    o.AddComponent<HitFlash>().group = &group;
    const Color red{0.95f, 0.08f, 0.1f, 1};
    const float band = 56;
    struct Edge {
        Vec2 min, max, size;
    };
    const Edge edges[] = {{{0, 0}, {0, 1}, {band, 0}},
                          {{1, 0}, {1, 1}, {band, 0}},
                          {{0, 0}, {1, 0}, {0, band}},
                          {{0, 1}, {1, 1}, {0, band}}};
    for (const Edge& e : edges) {
        GameObject& edge = Fill(scene, "Edge", &o.GetTransform());
        RectTransform& r = *edge.GetComponent<RectTransform>();
        r.anchorMin = e.min;
        r.anchorMax = e.max;
        r.pivot = {e.min.x, e.min.y};
        r.anchoredPosition = {0, 0};
        r.sizeDelta = e.size;
        edge.AddComponent<Image>("", red).raycastTarget = false;
    }
}

}  // namespace

void BuildPlayView(Scene& scene, Transform* canvas, UIManager& ui) {
    GameObject& o = Fill(scene, "ViewPlay", canvas);
    ScreenView& view = o.AddComponent<ScreenView>(false);
    view.showAnimation.duration = 0.25f;
    view.hideAnimation.duration = 0.2f;
    ui.viewPlay = &view;
    Transform* t = &o.GetTransform();
    auto& c = o.AddComponent<ViewPlayController>();
    c.BindView(view);
    c.spMetaButtonActive = kUpgradeActive;
    c.spMetaButtonDeactive = kUpgradeInactive;
    Ref<ViewPlayController> ctl = &c;
    BuildHitFlash(scene, t);
    t = &SafeArea(scene, t).GetTransform();
    OrientationPlaces& places = *canvas->GetGameObject().GetComponent<OrientationPlaces>();

    // Top bar: pause and home on the left, the wallet on the right.
    MakeButton(scene, "ButtonPause", t, {{0, 1}, {40, -40}, {150, 150}, {0, 1}}, kChrome,
               Icons::Icon(Icons::Id::Pause, "II"), 64, 1, [ctl] {
                   if (ViewPlayController* v = ctl.Get()) v->OnButtonPauseClick();
               });
    MakeButton(scene, "ButtonHome", t, {{0, 1}, {210, -40}, {150, 150}, {0, 1}}, kChrome,
               Icons::Icon(Icons::Id::Home, "EXIT"), 64, 1, [ctl] {
                   if (ViewPlayController* v = ctl.Get()) v->OnButtonExitClick();
               });
    GameObject& wallet = Node(scene, "Wallet", t, {{1, 1}, {-40, -55}, {400, 120}, {1, 1}});
    Transform* wt = &wallet.GetTransform();
    // Solid: the road, the sky and the rivals' labels pass behind it.
    Panel(scene, "Pill", wt, {{0.5f, 0.5f}, {0, 0}, {400, 120}}, kTray);
    Image& coin =
        Panel(scene, "MoneyIcon", wt, {{0, 0.5f}, {12, 0}, {96, 96}, {0, 0.5f}}, P::kGold);
    Text(scene, "Glyph", &coin.GetTransform(), {{0.5f, 0.5f}, {0, 2}, {90, 90}},
         Icons::Icon(Icons::Id::Money, "$"), 60, P::kInk, false);
    c.trMoneyIcon = coin.GetGameObject().GetComponent<RectTransform>();
    TextLabel& money =
        Text(scene, "Money", wt, {{1, 0.5f}, {-24, 0}, {260, 90}, {1, 0.5f}}, "$0", 64, P::kWhite);
    money.alignment = TextAlignment::Right;
    c.textMoney = &money;

    // Progress: the level, a bar to the next one and the next level's badge, in one
    // row that never covers the road ahead: over the bottom edge during a run (the
    // road there is behind the character) and, before it, just over the upgrade cards
    // (in landscape: right of the character, across from the hint). The row stands in
    // one of two places and fills it. Sized so that "LEVEL 99999" and "100000" fit
    // at full size on the narrowest portrait column (1080 units).
    const Vec2 rowSize{kProgressRowWidth, 120};
    GameObject& startPlace =
        Node(scene, "ProgressStartPlace", t, {{0.5f, 0}, {0, kProgressStartY}, rowSize});
    InLandscape(places, startPlace, {{0.78f, 0.5f}, {0, 160}, rowSize}, 0.85f);
    GameObject& runPlace =
        Node(scene, "ProgressRunPlace", t, {{0.5f, 0}, {0, kProgressRunY}, rowSize});
    GameObject& row = Fill(scene, "Progress", &runPlace.GetTransform());
    Transform* rowT = &row.GetTransform();
    c.trProgress = row.GetComponent<RectTransform>();
    c.trProgressStartPlace = startPlace.GetComponent<RectTransform>();
    c.trProgressRunPlace = runPlace.GetComponent<RectTransform>();
    // "LEVEL N" is white over the snow and the start line: a dark pill of its own
    // under it (made first, so drawn first), as wide as its text.
    Image& fromPill = Panel(scene, "LevelFromPill", rowT, {}, kHintPill);
    TextLabel& from =
        Text(scene, "LevelFrom", rowT, {{0, 0.5f}, {0, 0}, {kLevelLabelWidth, 90}, {0, 0.5f}},
             "LEVEL 1", kLevelLabelSize, P::kWhite);
    from.alignment = TextAlignment::Left;
    c.textLevelFrom = &from;
    fromPill.GetGameObject().AddComponent<TextBacking>().label = &from;
    float barLeft = kLevelLabelWidth + 20, barRight = kBadgeWidth + 20;
    Image& track =
        Panel(scene, "ProgressTrack", rowT,
              {{0, 0.5f}, {barLeft, 0}, {kProgressRowWidth - barLeft - barRight, 44}, {0, 0.5f}},
              Color(0, 0, 0, 0.45f));
    GameObject& fill = Fill(scene, "Fill", &track.GetTransform());
    fill.AddComponent<Image>("bar", P::kGold).raycastTarget = false;
    Slider& bar = track.GetGameObject().AddComponent<Slider>();
    bar.fillRect = fill.GetComponent<RectTransform>();
    bar.SetMaxValue(1);  // lays the fill out for the empty bar
    c.sliderLevelProgress = &bar;
    Image& badge = Panel(scene, "NextBadge", rowT,
                         {{1, 0.5f}, {0, 0}, {kBadgeWidth, 110}, {1, 0.5f}}, P::kInk);
    c.textLevelTo =
        &Text(scene, "LevelTo", &badge.GetTransform(),
              {{0.5f, 0.5f}, {0, 2}, {kBadgeWidth - 16, 90}}, "2", kBadgeTextSize, P::kGold, false);
    // The score sits over the row on a dark pill with its caption, so the number never
    // reads as a stray label over the road.
    Image& pill = Panel(scene, "ScorePill", rowT, {{0.5f, 1}, {0, 50}, {300, 62}, {0.5f, 0}},
                        Color(0, 0, 0, 0.4f));
    Transform* pt = &pill.GetTransform();
    TextLabel& caption =
        Text(scene, "ScoreCaption", pt, {{0.5f, 0.5f}, {-4, 0}, {140, 50}, {1, 0.5f}}, "SCORE", 34,
             Color(1, 1, 1, 0.9f), false);
    caption.alignment = TextAlignment::Right;
    TextLabel& score = Text(scene, "Score", pt, {{0.5f, 0.5f}, {8, 0}, {140, 50}, {0, 0.5f}}, "0",
                            42, P::kGold, false);
    score.alignment = TextAlignment::Left;
    c.textScore = &score;
    c.goScorePanel = &pill.GetGameObject();
    pill.GetGameObject().SetActive(false);  // no score yet

    // Controls helper: a hand that shows the drag over a caption on a dark pill (the
    // sky and the snow behind it are light), above the character's head, until the
    // level's first touch. Where keys can steer (a desktop) it names them too.
    GameObject& helper =
        Node(scene, "ControlsHelper", t, {{0.5f, kHintHeight}, {0, 0}, {900, 330}, {0.5f, 0}});
    // In landscape the character stands in the middle with the road's far end over its
    // head: the hint goes beside it, on the left.
    InLandscape(places, helper, {{0.24f, 0.5f}, {0, 0}, {900, 330}, {0.5f, 0}}, 0.85f);
    Transform* ht = &helper.GetTransform();
    Image& hand =
        Panel(scene, "Hand", ht, {{0.5f, 1}, {0, 0}, {140, 140}, {0.5f, 1}}, Color(1, 1, 1, 0.95f));
    Text(scene, "Glyph", &hand.GetTransform(), {{0.5f, 0.5f}, {0, 0}, {130, 96}},
         Icons::Icon(Icons::Id::Hand, "DRAG"), 90, P::kInk, false);
    Tween::AnchorPos(*hand.GetGameObject().GetComponent<RectTransform>(), {170, 0}, 0.8f)
        .SetRelative(false)
        .SetLoops(-1, LoopType::Yoyo);
    hand.GetGameObject().GetComponent<RectTransform>()->anchoredPosition = {-170, 0};
    bool keys = !Input::TouchScreen();
    Image& hintPill =
        Panel(scene, "CaptionPill", ht,
              {{0.5f, 0}, {0, 0}, {860, keys ? 164.0f : 96.0f}, {0.5f, 0}}, kHintPill);
    Transform* hp = &hintPill.GetTransform();
    Text(scene, "Caption", hp, {{0.5f, 1}, {0, -48}, {820, 70}}, "HOLD AND DRAG TO STEER",
         kHintSize, kHintText, false);
    if (keys)
        Text(scene, "Keys", hp, {{0.5f, 0}, {0, 44}, {820, 60}}, "OR PRESS LEFT / RIGHT OR A / D",
             kHintKeysSize, kHintText, false);
    helper.SetActive(false);
    c.goControlsHelpers = &helper;

    // The meta panel, until the first touch: three upgrades on a tray (the start
    // platform's arrows stay under it) and the gear. In landscape the cards are smaller
    // and lower, under the character's feet, on a tray as wide as the arrows.
    GameObject& meta = Fill(scene, "MetaPanel", t);
    Transform* mt = &meta.GetTransform();
    c.trMetaPanelLevelStart = meta.GetComponent<RectTransform>();
    const Vec2 traySize{1160, 460};
    GameObject& upgrades = Node(scene, "Upgrades", mt, {{0.5f, 0}, {0, 140}, traySize, {0.5f, 0}});
    InLandscape(places, upgrades, {{0.5f, 0}, {0, 30}, traySize, {0.5f, 0}}, 0.8f);
    Transform* tray = &upgrades.GetTransform();
    GameObject& trayBack = Fill(scene, "Tray", tray);
    trayBack.AddComponent<Image>("panel", kTray).raycastTarget = false;
    InLandscape(places, trayBack, {{0.5f, 0.5f}, {0, 0}, {traySize.x + 700, traySize.y}});
    struct CardRow {
        Upgrade upgrade;
        const char* name;
        float x;
        const char* title;
        Icons::Id icon;
        const char* iconFallback;
    };
    const CardRow cards[] = {
        {Upgrade::StartingLevel, "UpgradeStartingLevel", -330, "START LEVEL", Icons::Id::LevelUp,
         "LV+"},
        {Upgrade::Shield, "UpgradeShield", 0, "SHIELD", Icons::Id::Shield, "SH"},
        {Upgrade::Income, "UpgradeIncome", 330, "INCOME", Icons::Id::Money, "x$"},
    };
    for (const CardRow& cardRow : cards) {
        Upgrade u = cardRow.upgrade;
        UpgradeCard card = MakeUpgradeCard(
            scene, tray, cardRow.name, cardRow.x, cardRow.title,
            Icons::Icon(cardRow.icon, cardRow.iconFallback),
            [u](ViewPlayController& v) { v.OnBtnUpgradeClick(u); }, ctl);
        ViewPlayController::UpgradeButtonFields f = ViewPlayController::FieldsOf(u);
        c.*f.button = card.meta;
        c.*f.level = card.level;
        c.*f.price = card.price;
    }

    Ref<UIManager> manager = &ui;
    MakeButton(scene, "ButtonSettings", mt, {{0, 1}, {380, -40}, {150, 150}, {0, 1}}, kChrome,
               Icons::Icon(Icons::Id::Gear, "SET"), 72, 1, [manager] {
                   if (UIManager* m = manager.Get()) m->ShowView(m->viewSettings.Get());
               });
}

}  // namespace Tavrik
