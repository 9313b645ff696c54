#include "tools/RunnerBot.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelData.h"
#include "game-flow/RoadGeometry.h"
#include "level-generation/LevelManager.h"
#include "level-objects/BonusSplineController.h"
#include "level-objects/CollectibleController.h"
#include "level-objects/JunctionSwitch.h"
#include "level-objects/MovingObstacleController.h"
#include "level-objects/ObstacleController.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/contacts/TriggerVolume.h"
#include "platform/input/Input.h"
#include "platform/path/PathAnchor.h"
#include "platform/path/PathFollower.h"
#include "platform/path/SplinePath.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"
#include "screens/MetaButtonController.h"

namespace Tavrik {

namespace {

using Engine::Input;

using RoadGeometry::kLanes;

// Half the width of a trigger volume across its object's own x axis (objects on the
// road face along it), and how far its centre sits to the side.
float HalfWidthOf(const Engine::TriggerVolume& v, float* shift = nullptr) {
    Engine::Vec3 scale = v.GetTransform().LossyScale();
    if (shift) *shift = v.center.x * scale.x;
    if (v.shape == Engine::VolumeShape::Sphere)
        return std::fabs(v.radius) *
               std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
    return std::fabs(v.size.x * scale.x) * 0.5f;
}

// Where the bot's finger rests: the lower middle of the screen, clear of the upgrade
// buttons and the level bar.
Engine::Vec2 RestPoint() {
    Engine::Vec2 s = Input::ScreenSize();
    return {s.x * 0.5f, s.y * 0.42f};
}

}  // namespace

RunnerBot::Skill RunnerBot::SkillFromName(const std::string& name) {
    if (name == "human") return Skill::Human;
    if (name == "idle") return Skill::Idle;
    return Skill::Perfect;
}

void RunnerBot::SetSkill(Skill skill, uint64_t seed) {
    skill_ = skill;
    random_ = Engine::RandomStream(kSeedBase + static_cast<int>((seed - 1) & 0x7fffffff));
    if (skill == Skill::Human) {
        fLookAhead = fHumanLookAhead;
        fMaxFingerSpeed = fHumanFingerSpeed;
    }
}

float RunnerBot::BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead, float playerHalfWidth) {
    PlanScratch scratch;
    return BestLane(seen, playerLevel, current, lookAhead, playerHalfWidth, scratch);
}

float RunnerBot::BestLane(const std::vector<Seen>& seen, int playerLevel, float current,
                          float lookAhead, float playerHalfWidth, PlanScratch& scratch) {
    return PlanLanes(seen, playerLevel, current, lookAhead, playerHalfWidth, scratch).front();
}

std::vector<float> RunnerBot::PlanLanes(const std::vector<Seen>& seen, int playerLevel,
                                        float current, float lookAhead, float playerHalfWidth) {
    PlanScratch scratch;
    return PlanLanes(seen, playerLevel, current, lookAhead, playerHalfWidth, scratch);
}

const std::vector<float>& RunnerBot::PlanLanes(const std::vector<Seen>& seen, int playerLevel,
                                               float current, float lookAhead,
                                               float playerHalfWidth, PlanScratch& scratch) {
    constexpr int kLaneCount = 3;
    constexpr float kCell = kPlanCell;
    constexpr float kReach = 1.2f;      // half the length of road a thing is in the way
    constexpr float kDeadly = 1000.0f;  // what ending the run is worth
    const int cells = std::max(1, static_cast<int>(std::ceil(lookAhead / kCell)));
    // worth[c][l]: what running in lane l over cell c brings (collectibles taken,
    // levels lost, push-backs).
    std::vector<std::array<float, kLaneCount>>& worth = scratch.worth;
    worth.assign(static_cast<size_t>(cells), std::array<float, kLaneCount>{});
    for (const Seen& s : seen) {
        if (s.ahead < -0.5f || s.closing <= 0) continue;
        float meet = std::max(s.ahead, 0.0f) * s.closing;
        if (meet > lookAhead) continue;
        // Nearer things are surer: they count a little more.
        float sure = 1.0f + 0.5f * (1.0f - meet / lookAhead);
        float gain = 0;
        bool harmful = false;
        switch (s.kind) {
            case 0:
                gain = static_cast<float>(s.level);
                break;
            case 1:
                harmful = true;
                // An obstacle costs its damage and a hop or a push-back on top; one that
                // would end the run is never worth it.
                if (s.level >= playerLevel)
                    gain = -kDeadly;
                else
                    gain = -(static_cast<float>(s.level) + (s.pushesBack ? 6.0f : 2.0f)) * 2.0f;
                break;
            case 2:
                if (s.level <= playerLevel) {
                    gain = static_cast<float>(s.level);
                } else {
                    harmful = true;
                    gain = s.level / 4 >= playerLevel
                               ? -kDeadly
                               : -(static_cast<float>(s.level) * 0.25f + 6.0f) * 2.0f;
                }
                break;
            case 3:
                // Taking the bonus road (its side at the junction) is worth what lies on
                // it, up to a point; a blocked one is never taken.
                gain = std::max(std::min(static_cast<float>(s.level), 30.0f), -kDeadly);
                break;
            default:
                break;
        }
        float reach = (s.halfWidth > 0 ? s.halfWidth : 1.6f - 0.45f) + playerHalfWidth;
        for (int l = 0; l < kLaneCount; ++l) {
            if (std::fabs(s.lateral - kLanes[l]) >= reach) continue;
            if (!harmful) {
                // Taken once, where it is met.
                int c = std::min(cells - 1, static_cast<int>(meet / kCell));
                worth[static_cast<size_t>(c)][static_cast<size_t>(l)] += gain * sure;
                continue;
            }
            // In the way over the whole stretch it covers, so a path cannot slip past
            // it by changing lanes at the last moment.
            int c0 = std::max(0, static_cast<int>((meet - kReach) / kCell));
            int c1 = std::min(cells - 1, static_cast<int>((meet + kReach) / kCell));
            for (int c = c0; c <= c1; ++c)
                worth[static_cast<size_t>(c)][static_cast<size_t>(l)] += gain * sure;
        }
    }

    int start = 0;
    for (int l = 1; l < kLaneCount; ++l)
        if (std::fabs(kLanes[l] - current) < std::fabs(kLanes[start] - current)) start = l;
    // A lane change costs a little, and more the later it comes, so the bot moves
    // early rather than at the last moment, and does not weave for nothing.
    auto moveCost = [](int c, int from, int to) {
        return static_cast<float>(std::abs(from - to)) * (0.3f + 0.02f * static_cast<float>(c));
    };
    // best[c][l]: the most a path can bring from cell c on, being in lane l there.
    std::vector<std::array<float, kLaneCount>>& best = scratch.best;
    best.assign(static_cast<size_t>(cells), std::array<float, kLaneCount>{});
    for (int c = cells - 1; c >= 0; --c)
        for (int l = 0; l < kLaneCount; ++l) {
            float next = 0;
            if (c + 1 < cells) {
                next = -1e30f;
                for (int n = std::max(0, l - 1); n <= std::min(kLaneCount - 1, l + 1); ++n)
                    next = std::max(next, best[static_cast<size_t>(c + 1)][static_cast<size_t>(n)] -
                                              moveCost(c + 1, l, n));
            }
            best[static_cast<size_t>(c)][static_cast<size_t>(l)] =
                worth[static_cast<size_t>(c)][static_cast<size_t>(l)] + next;
        }
    // Follow the best path from where the character is; among equals it keeps its
    // lane, then takes the leftmost.
    std::vector<float>& plan = scratch.lanes;
    plan.clear();
    int lane = start;
    for (int c = 0; c < cells; ++c) {
        int chosen = lane;
        float chosenValue = best[static_cast<size_t>(c)][static_cast<size_t>(lane)];
        for (int l = std::max(0, lane - 1); l <= std::min(kLaneCount - 1, lane + 1); ++l) {
            float v = best[static_cast<size_t>(c)][static_cast<size_t>(l)] - moveCost(c, lane, l);
            if (v > chosenValue + 1e-4f) {
                chosen = l;
                chosenValue = v;
            }
        }
        lane = chosen;
        plan.push_back(kLanes[lane]);
    }
    return plan;
}

void RunnerBot::Gather() {
    known_.clear();
    gathered_ = true;
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
    if (!scene) return;
    auto add = [&](Engine::Component* c, int kind, bool anchored) {
        Known k;
        k.object = c;
        k.kind = kind;
        Engine::GameObject& go = c->GetGameObject();
        if (anchored)
            if (auto* a = go.GetComponent<Engine::PathAnchor>()) {
                k.anchor = a;
                k.anchorPath = a->Path();
                k.anchorPercent = a->Percent();
            }
        if (auto* v = go.GetComponent<Engine::TriggerVolume>()) {
            k.volume = v;
            k.halfWidth = HalfWidthOf(*v, &k.shift);
        }
        known_.push_back(k);
        return &known_.back();
    };
    for (CollectibleController* c : scene->FindObjectsOfType<CollectibleController>())
        add(c, 0, true);
    for (ObstacleController* o : scene->FindObjectsOfType<ObstacleController>()) {
        using Type = ObstacleController::ObstacleType;
        add(o, 1, true)->pushesBack =
            o->obstacleType == Type::UpperLevel || o->obstacleType == Type::Side;
    }
    for (MovingObstacleController* r : scene->FindObjectsOfType<MovingObstacleController>())
        add(r, 2, false);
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
        add(b, 3, false)->blocked = blocked;
    }
    if (PlayerController* player = player_.Get())
        playerVolume_ = player->GetGameObject().GetComponent<Engine::TriggerVolume>();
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
    const double window = fLookAhead * 1.5 / std::max(length, 1.0);
    for (const Known& k : known_) {
        if (k.anchorPath == path &&
            (k.anchorPercent < here - window || k.anchorPercent > here + window))
            continue;
        Engine::Component* c = k.object.Get();
        if (!c) continue;
        Engine::GameObject& go = c->GetGameObject();
        // Gone from the road (taken, popped, hidden) once inactive; asked only of what
        // is near, as it walks up the parents.
        auto active = [&go] { return go.ActiveInHierarchy(); };
        if (k.kind == 2) {
            auto* rival = static_cast<MovingObstacleController*>(c);
            Engine::PathFollower* rf = rival->splineFollower.Get();
            if (!rf || rf->Path() != path) continue;
            Seen q{rf->MotionOffset().x, ahead(rf->LastSample().percent), 2, rival->GetLevel()};
            if (q.ahead < -1 || q.ahead > fLookAhead * 1.5f) continue;
            // Its size follows its level: measured now.
            if (auto* v = static_cast<Engine::TriggerVolume*>(k.volume.Get()))
                q.halfWidth = HalfWidthOf(*v);
            // It runs ahead too: met later than where it is now, or never.
            float mine = m ? m->GetDefaultFollowSpeed() : 0.0f;
            float its = rf->IsActiveAndEnabled() ? rf->FollowSpeed() : 0.0f;
            q.closing = mine > its ? mine / (mine - its) : (q.ahead < 0.5f ? 1.0f : 0.0f);
            if (active()) seen.push_back(q);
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
                    side = i == 0 ? -RoadGeometry::kLaneOffset : RoadGeometry::kLaneOffset;
            if (side == 0 || !active()) continue;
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
        const float shift = k.shift, halfWidth = k.halfWidth;
        const bool pushes = k.pushesBack;
        auto* anchor = static_cast<Engine::PathAnchor*>(k.anchor.Get());
        if (anchor && anchor->Path() == path) {
            Seen q{anchor->Offset().x + shift, ahead(anchor->Percent()), k.kind, level};
            if (q.ahead < -1 || q.ahead > fLookAhead * 1.5f || !active()) continue;
            q.halfWidth = halfWidth;
            q.pushesBack = pushes;
            seen.push_back(q);
            continue;
        }
        // Not on this path (the main road seen from a bonus road, or the other way): by
        // where it stands, in the character's own frame.
        Engine::Vec3 d = go.GetTransform().Position() - pos;
        float forward = Engine::Dot(d, fwd);
        if (forward < -1 || forward > fLookAhead * 1.5f || !active()) continue;
        Seen q{x + Engine::Dot(d, right) + shift, forward, k.kind, level};
        q.halfWidth = halfWidth;
        q.pushesBack = pushes;
        seen.push_back(q);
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

float RunnerBot::PlayerHalfWidth() const {
    auto* v = static_cast<Engine::TriggerVolume*>(playerVolume_.Get());
    return v ? std::max(HalfWidthOf(*v), 0.2f) : 0.45f;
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
    const bool human = skill_ == Skill::Human;
    float from = human ? intended_ : target_;
    float wanted =
        player.bIsPlayerReachedLevelEndMultipliers
            ? 0.0f
            : BestLane(seen, player.GetPlayerLevel(), from, look, PlayerHalfWidth(), plan_);
    // A junction onto a bonus road not worth taking: keep clearly on the other half
    // (at the centre line itself a small drift would still take the road).
    for (const Seen& q : seen)
        if (q.kind == 3 && q.level < 0 && q.ahead > -1 && q.ahead < 12)
            wanted = q.lateral > 0 ? std::min(wanted, -0.4f) : std::max(wanted, 0.4f);
    if (human) {
        // A person acts on what they saw a moment ago, and lands near the lane they meant.
        double now = Engine::Time::TimeSinceStart();
        if (intents_.empty() || wanted != intended_) {
            intended_ = wanted;
            intents_.push_back({now, wanted + random_.RandomFloat(-fAimError, fAimError)});
        }
        while (intents_.size() > 1 && intents_[1].time <= now - fReactionDelay)
            intents_.pop_front();
        if (intents_.front().time <= now - fReactionDelay) target_ = intents_.front().target;
    } else {
        target_ = wanted;
    }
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
        // Give the finish view a moment to show, then its play key, again each second
        // (a second's worth of frames at whatever frame time the run steps).
        uint64_t frame = Engine::Time::FrameCount();
        if (finishedSince_ == 0) finishedSince_ = frame;
        const double dt = std::max(static_cast<double>(Engine::Time::DeltaTime()), 1e-4);
        const uint64_t perSecond =
            std::max<uint64_t>(1, static_cast<uint64_t>(std::lround(1.0 / dt)));
        const uint64_t waited = frame - finishedSince_;
        if (waited >= perSecond && waited % perSecond == 0) {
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
        // The human-like player varies from its first level on, so that seeds differ.
        lookScale_ =
            started_ == 1 && skill_ != Skill::Human ? 1.0f : random_.RandomFloat(0.7f, 1.3f);
        intents_.clear();
        intended_ = 0;
        touchedOnce_ = false;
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
        if (now - playingSince_ > fStartDelay * 0.3f && skill_ != Skill::Idle) BuyUpgrade();
        return;
    }
    if (skill_ == Skill::Idle) {
        // One touch to start, lifted the next frame, and nothing after it.
        if (touchedOnce_) {
            Release();
        } else {
            PressPlayField();
            touchedOnce_ = true;
        }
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
