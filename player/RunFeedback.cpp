#include "player/RunFeedback.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "level-objects/CharacterLevelBarController.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/Font.h"
#include "platform/render/RenderList.h"
#include "platform/render/Sprite.h"
#include "platform/ui/TextLabel.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"

namespace Tavrik {

namespace {
constexpr int kPopups = 6;
constexpr float kPopupSize = 0.6f;         // metres of text height
constexpr float kCounterSize = 0.95f;      // metres
constexpr float kFarthestRivalLabel = 60;  // metres from the eye a pop-up keeps clear of
constexpr float kRise = 1.2f;              // metres over a pop-up's life
constexpr float kOnTop = 9;                // drawn over the level labels
constexpr float kGap = 6;                  // points between two things on screen
constexpr float kEdge = 8;                 // points kept from the screen's sides

using Engine::Vec2;
using Engine::Vec3;

// The camera's view as the labels need it: its axes, and how many screen points a
// metre facing it spans at a given depth.
struct View {
    Vec3 eye{0, 9, -11}, right{1, 0, 0}, up{0, 1, 0}, forward{0, 0, 1};
    Engine::Quat facing;
    float pointsAt1 = 831;  // points a metre spans 1 m away
    float halfWidth = 270;  // half the screen's width, points
    float Depth(Vec3 p) const { return std::max(0.5f, Engine::Dot(p - eye, forward)); }
    float PointsPerMetre(Vec3 p) const { return pointsAt1 / Depth(p); }
};

View ViewOf(const Engine::Camera* cam, Vec3 character) {
    View v;
    Vec2 screen = Engine::Input::ScreenSize();
    float dpi = Engine::Input::ScreenDpiScale();
    if (dpi <= 0) dpi = 1;
    if (screen.x > 0 && screen.y > 0) v.halfWidth = screen.x / dpi * 0.5f;
    float points = screen.y > 0 ? screen.y / dpi : 960;
    float fov = 60;
    if (cam) {
        v.eye = cam->ViewPosition();
        v.facing = cam->FacingRotation();
        v.right = v.facing * Vec3::Right();
        v.up = v.facing * Vec3::Up();
        v.forward = v.facing * Vec3::Forward();
        if (cam->fieldOfView > 1) fov = cam->fieldOfView;
    } else {
        v.eye = character + Vec3{0, 9, -11};
    }
    v.pointsAt1 = points / (2 * std::tan(fov * 0.5f * Engine::kDeg2Rad));
    return v;
}

using Box = RunFeedback::ScreenBox;

Box BoxOf(const View& v, Vec3 centre, Vec2 halfMetres) {
    float k = v.PointsPerMetre(centre);
    Vec3 d = centre - v.eye;
    return {Engine::Dot(d, v.right) * k, Engine::Dot(d, v.up) * k, halfMetres.x * k,
            halfMetres.y * k};
}

bool Overlap(const Box& a, float ay, const Box& b) {
    return std::fabs(a.x - b.x) < a.hw + b.hw + kGap && std::fabs(ay - b.y) < a.hh + b.hh + kGap;
}

// A level label's half size in metres: its panel's or its text's, the larger; the
// text `textAt1` big at a size of 1 (a height of 0 counts the panel's only).
Vec2 LabelHalf(const CharacterLevelBarController& bar, Vec2 textAt1) {
    Vec3 s = bar.GetTransform().LossyScale();
    Vec2 panel{1.5f, 0.6f};
    if (Engine::Sprite* sp = bar.srBackgroundPanel.Get()) panel = sp->size;
    Vec2 text{0, 0};
    if (Engine::TextLabel* t = bar.textLabel.Get()) {
        Vec3 ts = t->GetTransform().LossyScale();
        float k = t->fontSize * t->worldUnitsPerPoint;
        text = {textAt1.x * k * ts.x, textAt1.y * k * ts.y};
    }
    return {std::max(panel.x * s.x, text.x) * 0.5f, std::max(panel.y * s.y, text.y) * 0.5f};
}

// A label at `world`, facing the camera, its text `size` metres tall whatever the
// scale of the character it hangs under.
void Place(Engine::TextLabel& label, Vec3 world, float size, const View& v, float parentScale) {
    Engine::Transform& t = label.GetTransform();
    t.SetPosition(world);
    t.SetRotation(v.facing);
    float local = (parentScale > 1e-6f ? size / parentScale : size) /
                  (label.fontSize * label.worldUnitsPerPoint);
    t.SetLocalScale({local, local, local});
}

// The least text size (metres) that gives capitals of `capPoints` at `at`.
float AtLeast(float size, float capPoints, const View& v, Vec3 at) {
    float cap = CharacterLevelBarController::kCapHeightRatio;
    return std::max(size, capPoints / cap / v.PointsPerMetre(at));
}
}  // namespace

RunFeedback::RunFeedback() = default;

std::string RunFeedback::ChangeText(int delta) {
    if (delta == 0) return {};
    return (delta > 0 ? "+" : "-") + std::to_string(delta > 0 ? delta : -delta);
}

std::string RunFeedback::StopText(int strength, int lineLevel) {
    return std::to_string(strength) + " < " + std::to_string(lineLevel);
}

void RunFeedback::OnCreate() {
    Engine::Scene& scene = GetScene();
    auto make = [&](const char* name, float points) -> Engine::TextLabel& {
        Engine::GameObject& o = scene.CreateObject(name, &GetTransform());
        Engine::TextLabel& label = o.AddComponent<Engine::TextLabel>("", points);
        label.alignment = Engine::TextAlignment::Center;
        label.outline = true;
        label.outlineColor = Engine::Color(0.05f, 0.05f, 0.1f, 0.9f);
        label.outlineWidth = points * 0.07f;
        label.sortNearer = kOnTop;
        return label;
    };
    for (int i = 0; i < kPopups; ++i) {
        Popup p;
        p.label = &make("Popup", 100);
        popups_.push_back(p);
    }
    counter_ = &make("FinishCounter", 100);
}

void RunFeedback::OnEnable() {
    if (GameMotor* motor = GameMotor::Instance()) {
        Own(motor->OnPrepareNewGame.Subscribe(this, &RunFeedback::OnPrepareNewGame));
        Own(motor->OnFinishGame.Subscribe(this, &RunFeedback::OnFinishGame));
    }
    if (LevelController* hub = LevelRun::Hub()) {
        Own(hub->OnPlayerLevelChanged.Subscribe(this, &RunFeedback::OnPlayerLevelChanged));
        Own(hub->OnPlayerReachedRoadEnd.Subscribe(this, &RunFeedback::OnPlayerReachedRoadEnd));
        Own(hub->OnPlayerStoppedAtLevelEndLine.Subscribe(
            this, &RunFeedback::OnPlayerStoppedAtLevelEndLine));
    }
}

bool RunFeedback::CounterShown() const {
    Engine::TextLabel* c = counter_.Get();
    return c && !c->text.empty();
}

void RunFeedback::OnPrepareNewGame(bool) {
    lastLevel_ = -1;
    recent_ = -1;
    live_ = false;
    onFinish_ = stopped_ = false;
    finishTurn_ = 0;
    ClearShown();
}

void RunFeedback::OnFinishGame(bool) {
    // The finish view covers the road: what stood over the character goes with it.
    ClearShown();
}

void RunFeedback::ClearShown() {
    counterPunch_ = -1;
    for (Popup& p : popups_) {
        p.age = -1;
        p.lift = 0;
        if (Engine::TextLabel* l = p.label.Get()) l->SetText("");
    }
    SetCounter("", colCounter);
}

void RunFeedback::OnPlayerLevelChanged(int nLevel) {
    // A hit that ends the run finishes it before this hears of it: live as of the
    // last frame counts.
    bool live = live_ || LiveNow();
    int before = lastLevel_;
    lastLevel_ = nLevel;
    if (!live || before < 0 || nLevel == before) return;
    int delta = nLevel - before;
    // Changes that come together (two collectibles in one stride) add up in one
    // number instead of drawing over each other.
    if (recent_ >= 0 && static_cast<size_t>(recent_) < popups_.size()) {
        Popup& p = popups_[static_cast<size_t>(recent_)];
        Engine::TextLabel* label = p.label.Get();
        if (label && p.age >= 0 && p.age < 0.3f && (recentDelta_ > 0) == (delta > 0)) {
            recentDelta_ += delta;
            label->SetText(ChangeText(recentDelta_));
            p.block = BlockOf(label->text);
            // It starts its life again where it stands, not back at the start.
            float u = p.age / (fPopupLife > 0 ? fPopupLife : 0.8f);
            if (!ReducedMotion::IsOn()) p.lift += kRise * (1 - (1 - u) * (1 - u));
            p.age = 0;
            OnPopupShown.Raise(label->text, *label);
            return;
        }
    }
    Show(ChangeText(delta), delta > 0 ? colGain : colLoss, Beside::Label, SideTowardsMiddle());
    recent_ = shownIndex_;
    recentDelta_ = delta;
}

void RunFeedback::OnPlayerReachedRoadEnd(double) {
    LevelData* data = LevelRun::Data();
    if (!data) return;
    onFinish_ = true;
    stopped_ = false;
    lastStrength_ = data->nPlayerFinishLevel;
    lastShield_ = data->nPlayerShieldLevel;
    SetCounter(std::to_string(lastStrength_), colCounter);
}

void RunFeedback::OnPlayerStoppedAtLevelEndLine(LevelEndLineController*, int nDamageLevel) {
    LevelData* data = LevelRun::Data();
    int strength = data ? data->nPlayerFinishLevel : lastStrength_;
    stopped_ = true;
    SetCounter(StopText(strength, nDamageLevel), colLoss);
}

bool RunFeedback::LiveNow() {
    LevelData* data = LevelRun::Data();
    GameMotor* motor = GameMotor::Instance();
    return data && data->bIsFirstTouchOccured && motor && motor->IsPlaying();
}

void RunFeedback::OnFrame() {
    live_ = LiveNow();
    if (lastLevel_ < 0)
        if (PlayerController* pc = GetGameObject().GetComponent<PlayerController>())
            lastLevel_ = pc->GetPlayerLevel();
    if (!onFinish_ || stopped_) return;
    LevelData* data = LevelRun::Data();
    if (!data) return;
    // The finish lines change the run data and raise nothing when they are paid:
    // the counter follows the strength as it is spent.
    auto side = [this] { return finishTurn_++ % 2 == 0 ? 1 : -1; };
    if (data->nPlayerShieldLevel < lastShield_) Show("SHIELD", colShield, Beside::Counter, side());
    lastShield_ = data->nPlayerShieldLevel;
    int strength = data->nPlayerFinishLevel;
    if (strength != lastStrength_) {
        Show(ChangeText(strength - lastStrength_), colLoss, Beside::Counter, side());
        lastStrength_ = strength;
        SetCounter(std::to_string(strength), colCounter);
    }
}

void RunFeedback::Show(const std::string& text, Engine::Color color, Beside beside, int side) {
    if (text.empty()) return;
    // The oldest one makes way when all are in the air.
    Popup* slot = nullptr;
    for (Popup& p : popups_)
        if (p.age < 0) {
            slot = &p;
            break;
        }
    if (!slot)
        for (Popup& p : popups_)
            if (!slot || p.age > slot->age) slot = &p;
    if (!slot) return;
    Engine::TextLabel* label = slot->label.Get();
    if (!label) return;
    label->SetText(text);
    label->color = color;
    shownIndex_ = static_cast<int>(slot - popups_.data());
    recent_ = -1;
    slot->age = 0;
    slot->quick = onFinish_;
    slot->beside = beside;
    slot->side = side < 0 ? -1 : 1;
    slot->lift = 0;
    slot->block = BlockOf(text);
    othersStale_ = true;  // rivals come and go: looked for again with each pop-up
    OnPopupShown.Raise(text, *label);
}

void RunFeedback::SetCounter(const std::string& text, Engine::Color color) {
    Engine::TextLabel* c = counter_.Get();
    if (!c) return;
    if (c->text != text && !text.empty() && !ReducedMotion::IsOn()) counterPunch_ = 0;
    c->SetText(text);
    c->color = color;
    counterBlock_ = BlockOf(text);
}

Engine::Vec2 RunFeedback::BlockOf(const std::string& text) {
    const Engine::Font& font = Engine::Font::Default();
    if (font.IsLoaded()) return font.Measure(text, 1);
    // Without the font (a headless run draws no text): about DejaVu Sans Bold's.
    return {0.7f * static_cast<float>(text.size()), 1.17f};
}

void RunFeedback::FindOtherLabels() {
    othersStale_ = false;
    others_.clear();
    CharacterLevelBarController* mine = Bar();
    for (CharacterLevelBarController* b :
         Engine::RenderList<CharacterLevelBarController>::Items(GetScene()))
        if (b != mine) others_.push_back({b, {}, {0, 0}});
}

CharacterLevelBarController* RunFeedback::Bar() const {
    if (!bar_) bar_ = GetGameObject().GetComponentInChildren<CharacterLevelBarController>(true);
    return bar_.Get();
}

int RunFeedback::SideTowardsMiddle() const {
    // On the side of the label with more room: towards the middle of the screen.
    CameraController* cc = CameraController::Instance();
    Engine::Camera* cam = cc ? cc->camera.Get() : nullptr;
    if (!cam) return 1;
    Vec3 d = GetTransform().Position() - cam->ViewPosition();
    return Engine::Dot(d, cam->GetTransform().Right()) > 0.3f ? -1 : 1;
}

bool RunFeedback::Showing() const {
    if (CounterShown()) return true;
    for (const Popup& p : popups_)
        if (p.age >= 0 && p.label) return true;
    return false;
}

void RunFeedback::OnAfterFrame() {
    // Most of a run shows none of them: nothing to place.
    if (!Showing()) return;
    float dt = Engine::Time::DeltaTime();
    CameraController* cc = CameraController::Instance();
    Engine::Camera* cam = cc ? cc->camera.Get() : nullptr;
    const Vec3 me = GetTransform().Position();
    const float scale = GetTransform().LossyScale().y;
    const View v = ViewOf(cam, me);
    const bool still = ReducedMotion::IsOn();

    // Everything is laid out around the level label: its centre and half size.
    Vec3 labelAt = me + Vec3{0, 2.55f * scale, 0};
    Vec2 labelHalf{0.75f * scale, 0.3f * scale};
    if (CharacterLevelBarController* bar = Bar()) {
        const Engine::Transform& bt = bar->GetTransform();
        labelAt = bt.Position();
        Engine::TextLabel* t = bar->textLabel.Get();
        if (t && t->text != labelText_) {  // measured when it changes, not every frame
            labelText_ = t->text;
            labelWidth_ = BlockOf(labelText_).x;
        }
        labelHalf = LabelHalf(*bar, {labelWidth_, 0});
    }
    // What is already on screen, that a pop-up must keep clear of (no allocation a frame).
    Box placed[kPopups + 2];
    size_t nPlaced = 0;
    placed[nPlaced++] = BoxOf(v, labelAt, labelHalf);
    const float gapMetres = kGap / v.PointsPerMetre(labelAt);

    // The finish counter, just above the label.
    Vec3 counterAt = labelAt;
    Vec2 counterHalf{0, 0};
    Engine::TextLabel* c = counter_.Get();
    bool counterShown = c && !c->text.empty();
    if (counterShown) {
        float swell = 1;
        if (counterPunch_ >= 0) {
            counterPunch_ += dt;
            float u = counterPunch_ / 0.25f;
            if (u >= 1 || still)
                counterPunch_ = -1;
            else
                swell = 1 + 0.3f * (1 - u);
        }
        float size = AtLeast(kCounterSize, fCounterMinCapPoints, v, labelAt) * swell;
        counterHalf = {counterBlock_.x * size * 0.5f, counterBlock_.y * size * 0.5f};
        counterAt = labelAt + v.up * (labelHalf.y + gapMetres + counterHalf.y);
        Place(*c, counterAt, size, v, scale);
        placed[nPlaced++] = BoxOf(v, counterAt, counterHalf);
    }

    // The pop-ups, newest first: each older one is lifted clear of those below it.
    Popup* order[kPopups];
    int n = 0;
    for (Popup& p : popups_) {
        Engine::TextLabel* label = p.label.Get();
        if (!label || p.age < 0) continue;
        p.age += dt;
        float life = p.quick ? fPopupLife * 0.65f : fPopupLife;
        if (p.age / (life > 0 ? life : 0.8f) >= 1) {
            p.age = -1;
            label->SetText("");
            continue;
        }
        if (n < kPopups) order[n++] = &p;
    }
    for (int i = 1; i < n; ++i)  // youngest first (a handful: an insertion sort)
        for (int j = i; j > 0 && order[j]->age < order[j - 1]->age; --j)
            std::swap(order[j], order[j - 1]);
    // The rivals' labels on screen: a pop-up over one would read as part of it.
    otherBoxes_.clear();
    if (n > 0) {
        if (othersStale_) FindOtherLabels();
        for (OtherLabel& o : others_) {
            CharacterLevelBarController* bar = o.bar.Get();
            if (!bar || !bar->GetGameObject().ActiveInHierarchy()) continue;
            const Engine::Transform& bt = bar->GetTransform();
            // Behind, or so far ahead that its label is a speck by the horizon, well
            // above where any pop-up rises.
            float depth = Engine::Dot(bt.Position() - v.eye, v.forward);
            if (depth < 0.5f || depth > kFarthestRivalLabel) continue;
            Engine::TextLabel* t = bar->textLabel.Get();
            if (t && t->text != o.text) {
                o.text = t->text;
                o.block = BlockOf(o.text);
            }
            otherBoxes_.push_back(BoxOf(v, bt.Position(), LabelHalf(*bar, o.block)));
            Engine::Sprite* cue = bar->srCuePanel.Get();
            if (cue && cue->GetGameObject().ActiveInHierarchy()) {
                Vec3 cs = cue->GetTransform().LossyScale();
                otherBoxes_.push_back(
                    BoxOf(v, cue->GetTransform().Position(),
                          {cue->size.x * cs.x * 0.5f, cue->size.y * cs.y * 0.5f}));
            }
        }
    }
    for (int i = 0; i < n; ++i) {
        Popup& p = *order[i];
        Engine::TextLabel& label = *p.label;
        float life = p.quick ? fPopupLife * 0.65f : fPopupLife;
        float u = p.age / (life > 0 ? life : 0.8f);
        // In at once, held, then faded over the last 40%.
        label.color.a = u < 0.6f ? 1 : std::max(0.0f, 1 - (u - 0.6f) / 0.4f);
        float pop = still || p.age > 0.12f ? 1 : 0.6f + 0.4f * (p.age / 0.12f);
        bool byCounter = p.beside == Beside::Counter && counterShown;
        Vec3 from = byCounter ? counterAt : labelAt;
        Vec2 fromHalf = byCounter ? counterHalf : labelHalf;
        float size = AtLeast(kPopupSize, fPopupMinCapPoints, v, from) * pop;
        Vec2 half{p.block.x * size * 0.5f, p.block.y * size * 0.5f};
        float rise = still ? 0 : (p.quick ? 0.5f : kRise) * (1 - (1 - u) * (1 - u));
        Vec3 at = from +
                  v.right * (static_cast<float>(p.side) * (fromHalf.x + gapMetres + half.x)) +
                  v.up * (rise + p.lift);
        Box b = BoxOf(v, at, half);
        float k = v.PointsPerMetre(at);
        // Inside the screen's sides.
        float shift = 0;
        if (b.x + b.hw > v.halfWidth - kEdge) shift = v.halfWidth - kEdge - b.hw - b.x;
        if (b.x + shift - b.hw < -v.halfWidth + kEdge) shift = -v.halfWidth + kEdge + b.hw - b.x;
        b.x += shift;
        // Clear of the label, the counter, every newer pop-up and the rivals' labels.
        float y = b.y;
        auto liftOver = [&b, &y](const Box& o) {
            if (!Overlap(b, y, o)) return false;
            y = o.y + o.hh + kGap + b.hh;
            return true;
        };
        for (size_t pass = 0; pass <= nPlaced + otherBoxes_.size(); ++pass) {
            bool moved = false;
            for (size_t j = 0; j < nPlaced; ++j)
                moved = liftOver(placed[j]) || moved;
            for (const Box& o : otherBoxes_)
                moved = liftOver(o) || moved;
            if (!moved) break;
        }
        if (y > b.y) p.lift += (y - b.y) / k;
        at = at + v.right * (shift / k) + v.up * ((y - b.y) / k);
        b.y = y;
        placed[nPlaced++] = b;
        Place(label, at, size, v, scale);
    }
}

}  // namespace Tavrik
