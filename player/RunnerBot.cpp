#include "player/RunnerBot.h"

#include <algorithm>
#include <cmath>

#include "game-flow/GameMotor.h"
#include "game-flow/LevelData.h"
#include "game-flow/LevelManager.h"
#include "platform/GameObject.h"
#include "platform/Time.h"
#include "platform/input/Input.h"
#include "platform/path/PathFollower.h"
#include "player/PlayerController.h"
#include "player/PlayerMovementController.h"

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
                    // An obstacle costs its damage, and a push-back or hop on top.
                    score -= (static_cast<float>(s.level) + 3.0f) * 2.0f * nearness;
                    break;
                case 2:
                    if (s.level <= playerLevel)
                        score += static_cast<float>(s.level) * nearness;
                    else
                        score -= (static_cast<float>(s.level) * 0.25f + 4.0f) * 2.0f * nearness;
                    break;
                case 3:
                    score += static_cast<float>(s.level);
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

std::vector<RunnerBot::Seen> RunnerBot::Look(PlayerController&) const {
    return {};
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
    target_ = player.bIsPlayerReachedLevelEndMultipliers
                  ? 0.0f
                  : BestLane(seen, player.GetPlayerLevel(), target_, fLookAhead);
    // Bonus lanes only accept their own half of the road.
    using Lane = PlayerMovementController::MovementSpline;
    if (m->movementSpline == Lane::LEFT) target_ = std::min(target_, -0.5f);
    if (m->movementSpline == Lane::RIGHT) target_ = std::max(target_, 0.5f);

    float error = target_ - (x + m->remainingDelta.x);
    float units = m->Multiplier != 0 ? error / m->Multiplier : 0.0f;  // drag units
    float points = units;                                             // scaled points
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
        return;
    }
    if (player_.Get() != player) {
        player_ = player;
        target_ = 0;
        ++started_;
    }
    if (!down_) {
        PressPlayField();
        return;
    }
    if (data->bIsFirstTouchOccured && !data->bIsLevelFinished) Steer(*player);
}

}  // namespace Tavrik
