/*
 * Simulates a fixed pool of paper pieces, built once and reused by later bursts. Burst gives each
 * piece a fresh throw and starts the clock, OnFrame moves and fades them, and Hide ends the run.
 * The sign of time_ carries the state: negative is idle, zero or more is running.
 */
#include "screens/ConfettiBurst.h"

#include <cmath>

#include "game-flow/ReducedMotion.h"
#include "platform/GameObject.h"
#include "platform/Scene.h"
#include "platform/Time.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik {

namespace {
const Engine::Color kColours[] = {{1.0f, 0.78f, 0.2f, 1},   {0.24f, 0.54f, 0.96f, 1},
                                  {0.22f, 0.76f, 0.4f, 1},  {0.9f, 0.3f, 0.32f, 1},
                                  {0.98f, 0.52f, 0.22f, 1}, {0.95f, 0.95f, 1.0f, 1}};
constexpr float kGravity = -1500;  // canvas units per second squared
}  // namespace

float ConfettiBurst::Next() {
    // The unsigned state wraps modulo 2^32. Dropping its low 8 bits leaves 24, which a float holds
    // exactly, so the result stays below 1.
    seed_ = seed_ * 1664525u + 1013904223u;
    return static_cast<float>(seed_ >> 8) / static_cast<float>(1u << 24);
}

void ConfettiBurst::OnCreate() {
    Engine::Scene& scene = GetScene();
    for (int i = 0; i < kPieces; ++i) {
        Engine::GameObject& o = Engine::CreateUiObject(scene, "Confetti", &GetTransform());
        auto& rt = *o.GetComponent<Engine::RectTransform>();
        rt.anchorMin = rt.anchorMax = {0.5f, 0};
        Engine::Image& img = o.AddComponent<Engine::Image>("", kColours[i % 6]);
        img.raycastTarget = false;
        Piece p;
        p.rect = &rt;
        p.image = &img;
        pieces_.push_back(p);
    }
    Hide();
}

void ConfettiBurst::Hide() {
    time_ = -1;
    for (Piece& p : pieces_)
        if (Engine::Image* img = p.image.Get()) img->GetGameObject().SetActive(false);
}

// Ends the burst, so enabling the object again does not resume it halfway.
void ConfettiBurst::OnDisable() {
    Hide();
}

int ConfettiBurst::VisiblePieces() const {
    int n = 0;
    for (const Piece& p : pieces_)
        if (Engine::Image* img = p.image.Get(); img && img->GetGameObject().ActiveSelf()) ++n;
    return n;
}

void ConfettiBurst::Burst() {
    if (ReducedMotion::IsOn()) return;
    time_ = 0;
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        // Three throws: from the bottom left, the bottom right and the middle.
        int from = static_cast<int>(i % 3);
        float x = from == 0 ? -480.0f : (from == 1 ? 480.0f : 0.0f);
        float aim = from == 0 ? 0.35f : (from == 1 ? -0.35f : 0.0f);
        // Measured from straight up, as the sine feeds x: the left throw spans 0 to 0.7 radians,
        // leaning inwards.
        float angle = aim + (Next() - 0.5f) * 0.7f;
        float speed = 2300 + Next() * 1000;
        p.position = {x, 0};
        p.velocity = {std::sin(angle) * speed, std::cos(angle) * speed};
        p.size = {18 + Next() * 14, 26 + Next() * 16};
        p.phase = Next() * 6.28f;
        p.spin = 6 + Next() * 8;
        if (Engine::Image* img = p.image.Get()) {
            img->GetGameObject().SetActive(true);
            img->color.a = 1;
        }
    }
}

void ConfettiBurst::OnFrame() {
    if (time_ < 0) return;
    // Catches the setting being turned on while a burst is running.
    if (ReducedMotion::IsOn()) {
        Hide();
        return;
    }
    float dt = Engine::Time::DeltaTime();
    time_ += dt;
    if (time_ >= kLife) {
        Hide();
        return;
    }
    // Opaque until 1.9 s, then linear: at 2.2 s it is 0.3 / 0.6 = 0.5.
    float fade = time_ > kLife - 0.6f ? (kLife - time_) / 0.6f : 1;
    for (Piece& p : pieces_) {
        // Air slows the fall to a flutter.
        p.velocity.y += kGravity * dt;
        // The power keeps the drag independent of frame rate: two steps of 0.5 s halve the speed
        // just as one of 1 s does.
        p.velocity = p.velocity * std::pow(0.5f, dt);
        if (p.velocity.y < -320) p.velocity.y = -320;
        p.position = p.position + p.velocity * dt;
        float flip = std::fabs(std::cos(p.phase + time_ * p.spin));  // turning paper
        if (Engine::RectTransform* rt = p.rect.Get()) {
            // The sway is added only to the drawn place, so it never builds up in p.position.
            rt->anchoredPosition = p.position + Engine::Vec2{std::sin(p.phase + time_ * 3) * 30, 0};
            rt->sizeDelta = {p.size.x * (0.25f + 0.75f * flip), p.size.y};
        }
        if (Engine::Image* img = p.image.Get()) img->color.a = fade;
    }
}

}  // namespace Tavrik
