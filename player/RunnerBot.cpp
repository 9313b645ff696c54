#include "player/RunnerBot.h"

#include <algorithm>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelManager.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/path/PathAnchor.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/JunctionSwitch.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"
#include "screens/MetaButtonController.h"

namespace Tavrik {

namespace {

using Engine::Input;

constexpr float kLanes[] = {-2.75f, 0.0f, 2.75f};

// Where the bot's finger rests: the lower middle of the screen, clear of the upgrade
// buttons and the level bar.
Engine::Vec2 RestPoint() {
    Engine::Vec2 s = Input::ScreenSize();
    return {s.x * 0.5f, s.y * 0.42f};
}

}  // namespace

float RunnerBot::BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead) {
    float best = current, bestScore = -1e30f;
    for (float lane : kLanes) {
        float score = 0;
        for (const Seen& s : seen) {
            if (s.ahead < -0.5f || s.ahead > lookAhead) continue;
            // What lies on this lane (objects are about 1.5 m wide) counts, nearer more.
            float across = std::fabs(s.lateral - lane);
            if (across > 1.6f) continue;
            float nearness = 1.0f + (lookAhead - std::max(s.ahead, 0.0f)) / lookAhead;
            switch (s.kind) {
                case 0:
                    score += static_cast<float>(s.level) * nearness;
                    break;
                case 1:
                    // An obstacle costs its damage, and a push-back or hop on top; one
                    // that would end the run is never worth it.
                    if (s.level >= playerLevel)
                        score -= 1000.0f * nearness;
                    else
                        score -= (static_cast<float>(s.level) + 3.0f) * 2.0f * nearness;
                    break;
                case 2:
                    if (s.level <= playerLevel)
                        score += static_cast<float>(s.level) * nearness;
                    else if (s.level / 4 >= playerLevel)
                        score -= 1000.0f * nearness;
                    else
                        score -= (static_cast<float>(s.level) * 0.25f + 4.0f) * 2.0f * nearness;
                    break;
                case 3:
                    // The bonus road's side only counts close to its junction, so the way
                    // there is still chosen by what stands on it.
                    if (s.ahead < 10.0f) score += std::min(static_cast<float>(s.level), 30.0f);
                    break;
                default:
                    break;
            }
        }
        // A little preference for staying put, so the bot does not weave for nothing.
        score -= std::fabs(lane - current) * 0.15f;
        if (score > bestScore) {
            bestScore = score;
            best = lane;
        }
    }
    return best;
}

void RunnerBot::Gather() {
    known_.clear();
    gathered_ = true;
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
    if (!scene) return;
    for (CollectibleController* c : scene->FindObjectsOfType<CollectibleController>())
        known_.push_back({c, 0, false, c->GetGameObject().GetComponent<Engine::PathAnchor>()});
    for (ObstacleController* o : scene->FindObjectsOfType<ObstacleController>())
        known_.push_back({o, 1, false, o->GetGameObject().GetComponent<Engine::PathAnchor>()});
    for (MovingObstacleController* r : scene->FindObjectsOfType<MovingObstacleController>())
        known_.push_back({r, 2, false, nullptr});
    for (BonusSplineController* b : scene->FindObjectsOfType<BonusSplineController>()) {
        // A barrier standing on the bonus road (where it meets the road, say) would
        // push the character back on it again and again: such a road is passed by.
        bool blocked = false;
        if (Engine::SplinePath* path = b->spline.Get())
            for (ObstacleController* o : scene->FindObjectsOfType<ObstacleController>()) {
                if (o->obstacleType == ObstacleController::ObstacleType::GroundLevel) continue;
                Engine::Vec3 p = o->GetTransform().Position();
                double t = path->Project(p);
                if (Engine::Distance(path->EvaluatePosition(t), p) < 3.5f) blocked = true;
            }
        known_.push_back({b, 3, blocked, nullptr});
    }
}

std::vector<RunnerBot::Seen> RunnerBot::Look(PlayerController& player) const {
    std::vector<Seen> seen;
    PlayerMovementController* m = player.movementController.Get();
    Engine::PathFollower* f = m ? m->splineFollower.Get() : nullptr;
    Engine::SplinePath* path = f ? f->Path() : nullptr;
    if (!path) return seen;
    double length = path->Length();
    double here = f->LastSample().percent;
    auto ahead = [&](double percent) { return static_cast<float>((percent - here) * length); };
    const Engine::Transform& pt = player.GetTransform();
    Engine::Vec3 pos = pt.Position(), fwd = pt.Forward(), right = pt.Right();
    float x = f->MotionOffset().x;
    for (const Known& k : known_) {
        Engine::Component* c = k.object.Get();
        if (!c || !c->GetGameObject().ActiveInHierarchy()) continue;
        Engine::GameObject& go = c->GetGameObject();
        if (k.kind == 2) {
            auto* rival = static_cast<MovingObstacleController*>(c);
            Engine::PathFollower* rf = rival->splineFollower.Get();
            if (!rf || rf->Path() != path) continue;
            seen.push_back(
                {rf->MotionOffset().x, ahead(rf->LastSample().percent), 2, rival->GetLevel()});
            continue;
        }
        if (k.kind == 3) {
            // A bonus road still open ahead: worth what lies on it, on its side.
            auto* bonus = static_cast<BonusSplineController*>(c);
            if (bonus->aJunctions.empty()) continue;
            JunctionSwitch* js = bonus->aJunctions.front().Get();
            if (!js || js->bridges.empty() || !js->bridges.front().active) continue;
            Engine::JunctionNode* node = js->GetGameObject().GetComponent<Engine::JunctionNode>();
            if (!node) continue;
            LevelManager* lm = LevelManager::Instance();
            float side = 0;
            for (size_t i = 0; lm && i < lm->ascBonusRoadSplines.size(); ++i)
                if (lm->ascBonusRoadSplines[i].Get() == bonus->spline.Get())
                    side = i == 0 ? -2.75f : 2.75f;
            if (side == 0) continue;
            int worth = 0;
            for (const auto& ref : bonus->listCollectibles)
                if (CollectibleController* cc = ref.Get()) worth += cc->GetLevel();
            if (k.blocked) worth = -1000;

            for (const Engine::NodeConnection& conn : node->Connections())
                if (conn.path.Get() == path)
                    seen.push_back({side, ahead(path->PointPercent(conn.pointIndex)), 3, worth});
            continue;
        }
        int level = k.kind == 0 ? static_cast<CollectibleController*>(c)->GetLevel()
                                : static_cast<ObstacleController*>(c)->nDamageFactor;
        auto* anchor = static_cast<Engine::PathAnchor*>(k.anchor.Get());
        if (anchor && anchor->Path() == path) {
            seen.push_back({anchor->Offset().x, ahead(anchor->Percent()), k.kind, level});
            continue;
        }
        // Not on this path (the main road seen from a bonus road, or the other way): by
        // where it stands, in the character's own frame.
        Engine::Vec3 d = go.GetTransform().Position() - pos;
        float forward = Engine::Dot(d, fwd);
        if (forward < -1 || forward > fLookAhead * 1.5f) continue;
        seen.push_back({x + Engine::Dot(d, right), forward, k.kind, level});
    }
    return seen;
}

void RunnerBot::FindUpgradeButtons() {
    upgrades_.clear();
    upgradesFound_ = true;
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
    if (!scene) return;
    // The starting level first (it is what wins runs), then income, then the shield.
    const char* order[] = {"UpgradeStartingLevel", "UpgradeIncome", "UpgradeShield"};
    // Hidden ones too: the play view may not be showing yet.
    std::vector<MetaButtonController*> metas = scene->FindObjectsOfType<MetaButtonController>(true);
    for (const char* name : order)
        for (MetaButtonController* meta : metas) {
            bool named = false;
            for (Engine::Transform* t = &meta->GetTransform(); t && !named; t = t->Parent())
                named = t->GetGameObject().Name() == name;
            if (named) upgrades_.emplace_back(meta);
        }
}

void RunnerBot::BuyUpgrade() {
    if (purchases_ >= nMaxPurchasesPerLevel) return;
    if (!upgradesFound_) FindUpgradeButtons();
    for (const Engine::Ref<MetaButtonController>& ref : upgrades_) {
        MetaButtonController* meta = ref.Get();
        Engine::Button* button = meta ? meta->button.Get() : nullptr;
        if (!button || !button->IsInteractable() || !button->IsActiveAndEnabled()) continue;
        auto* rect = button->GetGameObject().GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        Engine::Rect r = rect->ScreenRect();
        Input::FeedMousePosition({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
        Input::FeedMouseButton(0, true);
        tapping_ = true;
        ++purchases_;
        return;
    }
}

void RunnerBot::PressPlayField() {
    finger_ = RestPoint();
    Input::FeedMousePosition(finger_);
    Input::FeedMouseButton(0, true);
    down_ = true;
}

void RunnerBot::Release() {
    if (!down_) return;
    Input::FeedMouseButton(0, false);
    down_ = false;
}

void RunnerBot::Steer(PlayerController& player) {
    PlayerMovementController* m = player.movementController.Get();
    if (!m) return;
    float x;
    if (player.bIsPlayerReachedLevelEndMultipliers) {
        x = player.GetTransform().Position().x;
    } else {
        Engine::PathFollower* f = m->splineFollower.Get();
        if (!f) return;
        x = f->MotionOffset().x;
    }
    float dt = std::max(Engine::Time::DeltaTime(), 1e-4f);
    std::vector<Seen> seen = Look(player);
    // A person does not play a level the same way twice: each attempt looks a little
    // nearer or further ahead.
    float look = fLookAhead * lookScale_;
    target_ = player.bIsPlayerReachedLevelEndMultipliers
                  ? 0.0f
                  : BestLane(seen, player.GetPlayerLevel(), target_, look);
    // A junction onto a bonus road not worth taking: keep clearly on the other half
    // (at the centre line itself a small drift would still take the road).
    for (const Seen& q : seen)
        if (q.kind == 3 && q.level < 0 && q.ahead > -1 && q.ahead < 12)
            target_ = q.lateral > 0 ? std::min(target_, -0.4f) : std::max(target_, 0.4f);
    // Bonus lanes only accept their own half of the road.
    using Lane = PlayerMovementController::MovementSpline;
    if (m->movementSpline == Lane::LEFT) target_ = std::min(target_, -0.5f);
    if (m->movementSpline == Lane::RIGHT) target_ = std::max(target_, 0.5f);

    float error = target_ - (x + m->remainingDelta.x);
    float points = m->Multiplier != 0 ? error / m->Multiplier : 0.0f;  // drag units: points
    float maxStep = fMaxFingerSpeed * dt;
    points = std::clamp(points, -maxStep, maxStep);
    if (std::fabs(points) < 0.01f) return;

    float dpi = Input::ScreenDpiScale();
    Engine::Vec2 size = Input::ScreenSize();
    float next = finger_.x + points * dpi;
    if (next < size.x * 0.05f || next > size.x * 0.95f) {
        // Out of room on the glass: lift, and put the finger down again in the middle.
        Release();
        return;
    }
    finger_.x = next;
    Input::FeedMousePosition(finger_);
}

void RunnerBot::Feed() {
    GameMotor* motor = GameMotor::Instance();
    LevelData* data = LevelManager::Data();
    PlayerController* player = PlayerController::Instance();
    if (!motor || !data) return;

    if (motor->GetState() == GameState::FINISHED) {
        Release();
        // Give the finish view a moment to show, then its play key, again each second.
        uint64_t frame = Engine::Time::FrameCount();
        if (finishedSince_ == 0) finishedSince_ = frame;
        double waited = static_cast<double>(frame - finishedSince_) * Engine::Time::DeltaTime();
        if (waited >= 1.0 && static_cast<int>(frame - finishedSince_) % 60 == 0) {
            Input::FeedKey(Engine::Key::T, true);
            Input::FeedKey(Engine::Key::T, false);
        }
        return;
    }
    finishedSince_ = 0;
    if (!motor->IsPlaying() || !player) {
        Release();
        playingSince_ = -1;
        return;
    }
    if (player_.Get() != player) {
        player_ = player;
        target_ = 0;
        gathered_ = false;
        ++started_;
        playingSince_ = -1;
        purchases_ = 0;
        upgradesFound_ = false;
        lookScale_ = started_ == 1 ? 1.0f : random_.RandomFloat(0.7f, 1.3f);
    }
    double now = Engine::Time::TimeSinceStart();
    if (playingSince_ < 0) playingSince_ = now;
    if (tapping_) {
        // The second half of a tap on a button.
        Input::FeedMouseButton(0, false);
        tapping_ = false;
        return;
    }
    if (!data->bIsFirstTouchOccured && now - playingSince_ < fStartDelay) {
        if (now - playingSince_ > fStartDelay * 0.3f) BuyUpgrade();
        return;
    }
    if (!down_) {
        PressPlayField();
        return;
    }
    if (data->bIsFirstTouchOccured && !data->bIsLevelFinished) {
        if (!gathered_) Gather();
        Steer(*player);
    }
}

}  // namespace Tavrik
