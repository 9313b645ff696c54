#include "player/RunFeedback.h"

#include <algorithm>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelController.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelRun.h"
#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/TextLabel.h"
#include "player/CameraController.h"
#include "player/PlayerController.h"

namespace Tavrik {

namespace {
constexpr int kPopups = 6;
constexpr float kPopupSize = 0.6f;     // metres of text height
constexpr float kCounterSize = 0.95f;  // metres
constexpr float kRise = 1.2f;          // metres over a pop-up's life
constexpr float kOnTop = 9;            // drawn over the level labels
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
        motor->OnPrepareNewGame.Subscribe(this, &RunFeedback::OnPrepareNewGame);
        subscribedMotor_ = motor;
    }
    if (LevelController* hub = LevelRun::Hub()) {
        hub->OnPlayerLevelChanged.Subscribe(this, &RunFeedback::OnPlayerLevelChanged);
        hub->OnPlayerReachedRoadEnd.Subscribe(this, &RunFeedback::OnPlayerReachedRoadEnd);
        hub->OnPlayerStoppedAtLevelEndLine.Subscribe(this,
                                                     &RunFeedback::OnPlayerStoppedAtLevelEndLine);
        subscribedHub_ = hub;
    }
}

void RunFeedback::OnDisable() {
    if (GameMotor* motor = subscribedMotor_.Get())
        motor->OnPrepareNewGame.Unsubscribe(this, &RunFeedback::OnPrepareNewGame);
    if (LevelController* hub = subscribedHub_.Get()) {
        hub->OnPlayerLevelChanged.Unsubscribe(this, &RunFeedback::OnPlayerLevelChanged);
        hub->OnPlayerReachedRoadEnd.Unsubscribe(this, &RunFeedback::OnPlayerReachedRoadEnd);
        hub->OnPlayerStoppedAtLevelEndLine.Unsubscribe(this,
                                                       &RunFeedback::OnPlayerStoppedAtLevelEndLine);
    }
    subscribedMotor_.Reset();
    subscribedHub_.Reset();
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
    counterPunch_ = -1;
    for (Popup& p : popups_) {
        p.age = -1;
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
            p.age = 0;
            OnPopupShown.Raise(label->text,
                               GetTransform().Position() + Engine::Vec3{0, 2.6f, 0} + p.at);
            return;
        }
    }
    Show(ChangeText(delta), delta > 0 ? colGain : colLoss, true, {0.9f, 0, 0});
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
    if (data->nPlayerShieldLevel < lastShield_) Show("SHIELD", colShield, true, BlockAhead());
    lastShield_ = data->nPlayerShieldLevel;
    int strength = data->nPlayerFinishLevel;
    if (strength != lastStrength_) {
        Show(ChangeText(strength - lastStrength_), colLoss, true, BlockAhead());
        lastStrength_ = strength;
        SetCounter(std::to_string(strength), colCounter);
    }
}

void RunFeedback::Show(const std::string& text, Engine::Color color, bool follows,
                       Engine::Vec3 at) {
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
    slot->follows = follows;
    slot->quick = onFinish_;
    slot->at = at;
    Engine::Vec3 world = follows ? GetTransform().Position() + Engine::Vec3{0, 2.6f, 0} + at : at;
    OnPopupShown.Raise(text, world);
}

void RunFeedback::SetCounter(const std::string& text, Engine::Color color) {
    Engine::TextLabel* c = counter_.Get();
    if (!c) return;
    if (c->text != text && !text.empty() && !ReducedMotion::IsOn()) counterPunch_ = 0;
    c->SetText(text);
    c->color = color;
}

Engine::Vec3 RunFeedback::BlockAhead() const {
    // The touched block stands just ahead of the character; the number rides along
    // with the character, which runs on through the line, beside it and under the
    // counter, on alternate sides for the lines that follow each other quickly.
    const Engine::Transform& t = GetTransform();
    float side = (blockTurn_++ % 2 == 0) ? 1.3f : -1.3f;
    return t.Forward() * 1.2f + t.Right() * side + Engine::Vec3{0, -1.3f, 0};
}

void RunFeedback::Place(Engine::TextLabel& label, Engine::Vec3 world, float size,
                        Engine::Camera* cam) {
    Engine::Transform& t = label.GetTransform();
    t.SetPosition(world);
    if (cam) {
        Engine::Vec3 from = world - cam->ViewPosition();
        if (from.LengthSquared() > 1e-8f)
            t.SetRotation(Engine::Quat::LookRotation(from, Engine::Vec3::Up()));
    }
    // The character's scale does not reach its labels.
    float parent = GetTransform().LossyScale().y;
    float local =
        (parent > 1e-6f ? size / parent : size) / (label.fontSize * label.worldUnitsPerPoint);
    t.SetLocalScale({local, local, local});
}

void RunFeedback::OnAfterFrame() {
    float dt = Engine::Time::DeltaTime();
    CameraController* cc = CameraController::Instance();
    Engine::Camera* cam = cc ? cc->camera.Get() : nullptr;
    Engine::Vec3 me = GetTransform().Position();
    bool still = ReducedMotion::IsOn();
    for (Popup& p : popups_) {
        Engine::TextLabel* label = p.label.Get();
        if (!label || p.age < 0) continue;
        p.age += dt;
        float life = p.quick ? fPopupLife * 0.65f : fPopupLife;
        float u = p.age / (life > 0 ? life : 0.8f);
        if (u >= 1) {
            p.age = -1;
            label->SetText("");
            continue;
        }
        Engine::Vec3 base = p.follows ? me + Engine::Vec3{0, 2.6f, 0} + p.at : p.at;
        float rise = still ? 0 : (p.quick ? 0.5f : kRise) * (1 - (1 - u) * (1 - u));
        // In at once, held, then faded over the last 40%.
        label->color.a = u < 0.6f ? 1 : std::max(0.0f, 1 - (u - 0.6f) / 0.4f);
        float pop = still || p.age > 0.12f ? 1 : 0.6f + 0.4f * (p.age / 0.12f);
        Place(*label, base + Engine::Vec3{0, rise, 0}, kPopupSize * pop, cam);
    }
    if (Engine::TextLabel* c = counter_.Get(); c && !c->text.empty()) {
        float swell = 1;
        if (counterPunch_ >= 0) {
            counterPunch_ += dt;
            float u = counterPunch_ / 0.25f;
            if (u >= 1 || still)
                counterPunch_ = -1;
            else
                swell = 1 + 0.3f * (1 - u);
        }
        float scale = GetTransform().LossyScale().y;
        Place(*c, me + Engine::Vec3{0, 2.55f * scale + 1.5f, 0}, kCounterSize * swell, cam);
    }
}

}  // namespace Tavrik
