/*
 * Runs timed changes of transforms, cameras, UI parts and plain callbacks. A maker builds a core,
 * gives it a target and a guard on its owner's lifetime, and adds it to the scene's TweenSystem,
 * which owns it; the TweenHandle that comes back holds a weak reference. Advance takes a core
 * through its delay, Begin and then Apply, until Finish or a kill sets `ended`. That flag stops
 * the core at once, while its removal from the list and the target index waits for the end of
 * Advance, so callbacks can start and end tweens in the middle of a step.
 */
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/Time.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik::Engine {

namespace detail {
namespace {

// Slerp that keeps going past 0..1, so Back and Flash eases overshoot rotations too.
Quat SlerpUnclamped(Quat a, Quat b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation; flipping b when the dot product is negative takes the
    // shorter way round.
    if (d < 0) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Nearly equal rotations bring sin(theta) close to 0, and the weights below divide by it, so a
    // normalised straight blend is used instead.
    if (d > 0.9995f) {
        return Quat{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                    a.w + (b.w - a.w) * t}
            .Normalized();
    }
    float theta = std::acos(std::min(d, 1.0f));
    float s = std::sin(theta);
    // With t = 1.1 the weight of a is sin(-0.1 * theta) / s, below 0, which carries the result
    // past b.
    float wa = std::sin((1 - t) * theta) / s, wb = std::sin(t * theta) / s;
    return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

// Whether a tween reads and writes the world or the local pose.
enum class PoseSpace { World, Local };

// Turns a transform in one of two ways. FastBeyond360 with Euler angles blends the angles
// themselves, so 0 to 720 spins twice; the other cases blend quaternions, where 720 is the same
// pose as 0. `byQuat` picks toQ over toEuler and rules out the blend of angles.
struct RotationTween : TweenCore {
    Transform* tr = nullptr;
    PoseSpace space = PoseSpace::Local;
    RotateMode mode = RotateMode::Fast;
    bool byQuat = false;
    Quat toQ, startQ, endQ;
    Vec3 toEuler, startEuler, endEuler;

    Quat Current() const {
        return space == PoseSpace::World ? tr->Rotation() : tr->LocalRotation();
    }
    void Set(Quat q) const {
        if (space == PoseSpace::World)
            tr->SetRotation(q);
        else
            tr->SetLocalRotation(q);
    }
    void Begin() override {
        startQ = Current();
        if (mode == RotateMode::FastBeyond360 && !byQuat) {
            // The angles are read back from a quaternion, which keeps no count of full turns. A
            // relative 360 from a start read as 30 ends at 390, one whole turn.
            startEuler = startQ.EulerAngles();
            endEuler = relative ? startEuler + toEuler : toEuler;
            return;
        }
        Quat to = byQuat ? toQ : Quat::Euler(toEuler);
        endQ = relative ? startQ * to : to;
    }
    void Apply(float, float e) override {
        if (mode == RotateMode::FastBeyond360 && !byQuat)
            Set(Quat::Euler(Lerp(startEuler, endEuler, e)));
        else
            Set(SlerpUnclamped(startQ, endQ, e));
    }
};

// 0 at both ends; `halfSwings` lobes, the first towards +1, shrinking linearly.
float PunchWave(float t, int halfSwings, float elasticity) {
    // n half waves fit in the run. With n = 2 and elasticity 1, t = 0.25 gives 1 * 0.75 and t =
    // 0.75 gives -1 * 0.25; elasticity 0 flattens the negative lobes, so the swing stays on one
    // side.
    float n = static_cast<float>(std::max(1, halfSwings));
    float w = std::sin(kPi * n * t);
    if (w < 0) w *= std::clamp(elasticity, 0.0f, 1.0f);
    return w * (1 - t);
}

// Swings scale or local position around the value found at Begin. A step writes start plus offset
// and does not build on the current value, so rounding cannot pile up, but another tween on the
// same value and this one overwrite each other.
struct PunchTween : TweenCore {
    Transform* tr = nullptr;
    bool scale = true;  // else local position
    Vec3 punch, start;
    int vibrato = 10;
    float elasticity = 1;
    void Begin() override { start = scale ? tr->LocalScale() : tr->LocalPosition(); }
    void Apply(float, float e) override {
        // e == 1 is the end: exactly the start value, whatever sin() rounds to.
        Vec3 v = e >= 1 ? start : start + punch * PunchWave(e, vibrato, elasticity);
        if (scale)
            tr->SetLocalScale(v);
        else
            tr->SetLocalPosition(v);
    }
};

// A tiny private generator, so shakes never shift the game's seeded sequence.
struct ShakeRandom {
    // A zero state would stay zero under the shifts and xors, so BuildKeys replaces a zero seed
    // with 1.
    uint32_t s;
    float Next() {  // 0..1
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return static_cast<float>(s >> 8) / 16777215.0f;
    }
    Vec3 Direction() {
        for (int i = 0; i < 8; ++i) {
            Vec3 v{Next() * 2 - 1, Next() * 2 - 1, Next() * 2 - 1};
            // Points outside the unit ball are drawn again, as keeping the cube's corners would
            // favour the diagonals; tiny vectors are too short to give a good direction. After
            // eight misses a fixed direction ends the search.
            if (v.LengthSquared() > 0.01f && v.LengthSquared() <= 1) return v.Normalized();
        }
        return Vec3::Right();
    }
};

// The jolts of a shake: offsets at i / (keys - 1), the first and last zero.
struct ShakeTween : TweenCore {
    Vec3 strength{1, 1, 1};
    int vibrato = 10;
    float randomness = 90;
    bool fadeOut = true;
    uint32_t seed = 1;
    std::vector<Vec3> keys;

    void BuildKeys() {
        // Two extra keys hold the zero ends: vibrato 10 makes 12 keys, 1/11 of the run apart.
        int jolts = std::max(1, vibrato);
        keys.assign(static_cast<size_t>(jolts) + 2, Vec3{});
        ShakeRandom rng{seed ? seed : 1u};
        float spread = std::clamp(randomness, 0.0f, 180.0f) * kDeg2Rad;
        Vec3 dir = rng.Direction();
        for (int i = 1; i <= jolts; ++i) {
            if (i > 1) {
                // Mostly straight back the other way, turned by up to `randomness`.
                Vec3 back = -dir;
                // The cross product is at right angles to `back`, so mixing the two by cosine and
                // sine turns by the angle a. A random direction parallel to `back` gives no usable
                // side; if the mix then comes out too short, the jolt goes straight back.
                Vec3 side = Cross(back, rng.Direction()).Normalized();
                float a = (rng.Next() * 2 - 1) * spread;
                dir = (back * std::cos(a) + side * std::sin(a)).Normalized();
                if (dir.LengthSquared() < 0.5f) dir = back;
            }
            float fade = fadeOut ? 1 - static_cast<float>(i - 1) / static_cast<float>(jolts) : 1;
            keys[static_cast<size_t>(i)] = Scale(dir, strength) * fade;
        }
    }
    // Zero at and beyond both ends.
    Vec3 OffsetAt(float e) const {
        if (e >= 1 || e <= 0 || keys.size() < 2) return {};
        // With 12 keys, e = 0.5 gives f = 5.5, half way between keys 5 and 6. The cap keeps i + 1
        // inside the list when the product rounds up to the last index.
        float f = e * static_cast<float>(keys.size() - 1);
        size_t i = std::min(static_cast<size_t>(f), keys.size() - 2);
        return Lerp(keys[i], keys[i + 1], f - static_cast<float>(i));
    }
};

// Shakes a transform's local position around where it stood at the start.
struct PositionShakeTween : ShakeTween {
    Transform* tr = nullptr;
    Vec3 start;
    void Begin() override {
        start = tr->LocalPosition();
        BuildKeys();
    }
    void Apply(float, float e) override { tr->SetLocalPosition(start + OffsetAt(e)); }
};

// Shakes a camera's view offset. It adds only its own share and takes it back
// step by step, so overlapping shakes add up and all end on the offset there
// was before them, whoever moves the transform meanwhile.
struct ViewShakeTween : ShakeTween {
    Camera* cam = nullptr;
    Vec3 applied;
    void Begin() override { BuildKeys(); }
    void Apply(float, float e) override {
        // Going from an applied 0.3 to an offset of -0.2 adds -0.5. At the end OffsetAt gives
        // zero, so the last step takes back what is left.
        Vec3 off = OffsetAt(e);
        cam->viewOffset = cam->viewOffset + (off - applied);
        applied = off;
    }
    // A kill comes before that last step, so the share still in the offset is taken out here. The
    // callers check the guards first, since the camera must still exist.
    void OnKilled() override {
        cam->viewOffset = cam->viewOffset - applied;
        applied = {};
    }
};

// Moves from start to end with a row of arcs on y. The way across follows the ease while the arcs
// follow plain progress, so the jumps take equal time whatever the ease.
struct JumpTween : TweenCore {
    Transform* tr = nullptr;
    PoseSpace space = PoseSpace::World;
    Vec3 to, start, end;
    float height = 1;
    int jumps = 1;
    Vec3 Current() const {
        return space == PoseSpace::World ? tr->Position() : tr->LocalPosition();
    }
    void Begin() override {
        start = Current();
        end = relative ? start + to : to;
    }
    void Apply(float p, float e) override {
        Vec3 v = Lerp(start, end, e);
        if (p > 0 && p < 1) {
            float n = static_cast<float>(std::max(1, jumps));
            // u is the progress within the current jump. With 2 jumps, p = 0.25 gives u = 0.5 and
            // 4 * 0.5 * 0.5 = 1, the full height; p = 0.5 gives u = 0, back on the straight line.
            float u = p * n - std::floor(p * n);
            v.y += height * 4 * u * (1 - u);
        }
        if (space == PoseSpace::World)
            tr->SetPosition(v);
        else
            tr->SetLocalPosition(v);
    }
};

// A delayed call: all time, no value.
struct CallTween : TweenCore {
    void Apply(float, float) override {}
};

void Guard(TweenCore& c, const Lifetime& life) {
    c.guards.emplace_back(life.Watch());
}

// Writes the value the last cycle ends on. Yoyo with 2 loops finishes on the way back, (2 - 1) % 2
// = 1, so at the start value; with 3 it finishes at the far one. An endless tween has no last
// cycle and uses the direction of the current one.
void FinalApply(TweenCore& c) {
    bool back;
    if (c.loops < 0)
        back = c.loopType == LoopType::Yoyo && (c.loopsDone % 2 == 1);
    else
        back = c.loopType == LoopType::Yoyo && ((std::max(c.loops, 1) - 1) % 2 == 1);
    float p = back ? 0.0f : 1.0f;
    c.Apply(p, EvaluateEase(c.ease, p));
}

// Ends the tween at its end values; returns false if it ended silently.
void Finish(const std::shared_ptr<TweenCore>& sp, bool withCallbacks) {
    TweenCore& c = *sp;
    if (c.ended) return;
    // With the owner gone nothing may touch the target, so no value is written and no callback
    // runs.
    if (!c.GuardsAlive()) {
        c.ended = true;
        return;
    }
    // A tween completed during its delay still has to read its start first, as relative ends and
    // the way back of a yoyo depend on it.
    if (!c.begun) {
        c.begun = true;
        c.delay = 0;
        c.Begin();
    }
    FinalApply(c);
    if (withCallbacks && c.onUpdate) c.onUpdate();
    if (c.ended) return;  // the update callback killed it
    // Set before onComplete, so a callback that kills or completes this same tween finds it ended
    // and cannot run the end twice. The guards are asked again because onUpdate may have destroyed
    // the owner.
    c.ended = true;
    if (withCallbacks && c.onComplete && c.GuardsAlive()) c.onComplete();
}

// Frame times summed in floats miss round numbers by a hair; 60 steps of 1/60 s
// must finish a one-second tween.
constexpr float kTimeEpsilon = 1e-5f;

// The core stays alive through the step: the system's list holds it until the end
// of Advance. Only a finish (whose callbacks may do anything) takes a reference.
void AdvanceOne(TweenCore& c, float dt) {
    if (c.delay > 0) {
        // A delay of 0.01 s in a 0.016 s frame leaves -0.006, so the tween starts 0.006 s in
        // instead of a frame late. The delay comes once, not before each loop.
        c.delay -= dt;
        if (c.delay > kTimeEpsilon) return;
        dt = std::max(0.0f, -c.delay);  // carry what is left of this frame into the tween
        c.delay = 0;
    }
    // Begin waits for the first step after the delay, so the start value is the one the target has
    // by then, not the one it had when the tween was made.
    if (!c.begun) {
        c.begun = true;
        c.Begin();
    }
    if (c.duration <= 0) {
        if (c.loops < 0) {  // endless and instant: hold the end value
            FinalApply(c);
            if (c.onUpdate) c.onUpdate();
            return;
        }
        Finish(c.shared_from_this(), true);
        return;
    }
    c.elapsed += dt;
    if (c.elapsed + kTimeEpsilon >= c.duration) {
        // A long frame can cover several cycles: elapsed 2.5 with duration 1 counts 2 and leaves
        // 0.5.
        int cycles = std::max(1, static_cast<int>((c.elapsed + kTimeEpsilon) / c.duration));
        // 3 loops with 1 done and 2 more in this frame is the end. loopsDone stops at loops - 1,
        // here 2, so CompletedLoops leaves out the closing cycle.
        if (c.loops >= 0 && c.loopsDone + cycles >= std::max(c.loops, 1)) {
            c.loopsDone = std::max(c.loops, 1) - 1;
            Finish(c.shared_from_this(), true);
            return;
        }
        c.loopsDone += cycles;
        // The epsilon may close a cycle a hair early, which would leave a small negative rest.
        c.elapsed = std::max(0.0f, c.elapsed - static_cast<float>(cycles) * c.duration);
    }
    float u = c.elapsed / c.duration;
    bool back = c.loopType == LoopType::Yoyo && (c.loopsDone % 2 == 1);
    // The way back lowers the progress before easing, so it retraces the same curve: with OutQuad
    // both directions pass 0.9375 at p = 0.75.
    float p = back ? 1 - u : u;
    c.Apply(p, EvaluateEase(c.ease, p));
    if (c.onUpdate) c.onUpdate();
}

}  // namespace
}  // namespace detail

using detail::TweenCore;

// --- TweenHandle ---------------------------------------------------------------

std::shared_ptr<TweenCore> TweenHandle::Live() const {
    // The gate for calls that need a running tween. It marks a tween whose guards have died as
    // ended, so it can be neither completed nor changed before Advance gets to it.
    auto sp = core_.lock();
    if (!sp || sp->ended) return nullptr;
    if (!sp->GuardsAlive()) {
        sp->ended = true;
        return nullptr;
    }
    return sp;
}

bool TweenHandle::IsActive() const {
    return Live() != nullptr;
}
bool TweenHandle::IsPlaying() const {
    auto sp = Live();
    return sp && sp->begun;
}
// This and the next three readers skip Live, so an ended tween still answers until its core is
// dropped; after that they give 0 or null.
float TweenHandle::Duration() const {
    auto sp = core_.lock();
    return sp ? sp->duration : 0;
}
float TweenHandle::Elapsed() const {
    auto sp = core_.lock();
    return sp ? sp->elapsed : 0;
}
int TweenHandle::CompletedLoops() const {
    auto sp = core_.lock();
    return sp ? sp->loopsDone : 0;
}
const void* TweenHandle::Target() const {
    auto sp = core_.lock();
    return sp ? sp->target : nullptr;
}

void TweenHandle::Complete(bool withCallbacks) {
    if (auto sp = Live()) detail::Finish(sp, withCallbacks);
}

// Without `complete` the value stays where the last step left it, apart from what OnKilled undoes,
// and neither onUpdate nor onComplete runs.
void TweenHandle::Kill(bool complete) {
    auto sp = Live();
    if (!sp) return;
    if (complete) {
        detail::Finish(sp, true);
    } else {
        sp->ended = true;
        if (sp->GuardsAlive()) sp->OnKilled();
    }
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto sp = Live()) sp->ease = ease;
    return *this;
}
TweenHandle& TweenHandle::SetEase(std::string_view name) {
    return SetEase(ParseEase(name));
}
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto sp = Live()) {
        if (sp->begun)
            LogWarning("Tween: SetDelay on a tween that has begun changes nothing");
        else
            sp->delay = std::max(0.0f, seconds);
    }
    return *this;
}
TweenHandle& TweenHandle::SetLoops(int loops, LoopType type) {
    if (auto sp = Live()) {
        // 0 means one run, like 1; a negative count means endless and is stored as -1.
        sp->loops = loops < 0 ? -1 : std::max(loops, 1);
        sp->loopType = type;
    }
    return *this;
}
TweenHandle& TweenHandle::SetIgnoreTimeScale(bool ignore) {
    if (auto sp = Live()) sp->ignoreTimeScale = ignore;
    return *this;
}
TweenHandle& TweenHandle::SetRelative(bool relative) {
    if (auto sp = Live()) {
        if (sp->begun)
            LogWarning("Tween: SetRelative on a tween that has begun changes nothing");
        else
            sp->relative = relative;
    }
    return *this;
}
TweenHandle& TweenHandle::SetTarget(const void* target) {
    if (auto sp = Live()) {
        // A core in a system is filed under its target, so the change goes through Retarget to
        // keep that index right.
        if (sp->system)
            sp->system->Retarget(*sp, target);
        else
            sp->target = target;
    }
    return *this;
}
TweenHandle& TweenHandle::SetId(std::string id) {
    if (auto sp = Live()) sp->id = std::move(id);
    return *this;
}
TweenHandle& TweenHandle::LinkTo(const Lifetime& life) {
    if (auto sp = Live()) detail::Guard(*sp, life);
    return *this;
}
TweenHandle& TweenHandle::OnUpdate(std::function<void()> fn) {
    if (auto sp = Live()) sp->onUpdate = std::move(fn);
    return *this;
}
TweenHandle& TweenHandle::OnComplete(std::function<void()> fn) {
    if (auto sp = Live()) sp->onComplete = std::move(fn);
    return *this;
}

// Compares the control blocks, not live pointers, so two handles to one tween stay equal after it
// is gone and handles to different dead tweens stay different. Two empty handles are equal.
bool TweenHandle::operator==(const TweenHandle& o) const {
    return !core_.owner_before(o.core_) && !o.core_.owner_before(core_);
}

// --- TweenSystem ---------------------------------------------------------------

void TweenSystem::Step() {
    Advance(Time::DeltaTime(), Time::UnscaledDeltaTime());
}

void TweenSystem::Advance(float scaledDt, float unscaledDt) {
    // Tweens added while stepping wait for the next frame.
    size_t n = tweens_.size();
    for (size_t i = 0; i < n; ++i) {
        // A callback may add tweens (the list may move, the cores do not) but none
        // leaves the list before the end of this loop.
        TweenCore& c = *tweens_[i];
        if (c.ended) continue;
        if (!c.GuardsAlive()) {
            c.ended = true;
            continue;
        }
        detail::AdvanceOne(c, c.ignoreTimeScale ? unscaledDt : scaledDt);
    }
    // An ended core leaves the index before its shared pointer is dropped, as byTarget_ holds raw
    // pointers that would dangle. remove_if calls the test once per element, so a core is unfiled
    // once.
    tweens_.erase(std::remove_if(tweens_.begin(), tweens_.end(),
                                 [this](const std::shared_ptr<TweenCore>& c) {
                                     if (!c->ended) return false;
                                     Unindex(*c);
                                     return true;
                                 }),
                  tweens_.end());
}

TweenHandle TweenSystem::Add(std::shared_ptr<TweenCore> core) {
    TweenHandle h{std::weak_ptr<TweenCore>(core)};
    core->system = this;
    byTarget_[core->target].push_back(core.get());
    tweens_.push_back(std::move(core));
    return h;
}

void TweenSystem::Unindex(TweenCore& core) {
    // Looks under the current target, so it has to run before that field changes. Emptied entries
    // are removed, or the index would grow with dead targets.
    auto it = byTarget_.find(core.target);
    if (it == byTarget_.end()) return;
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), &core), list.end());
    if (list.empty()) byTarget_.erase(it);
}

void TweenSystem::Retarget(TweenCore& core, const void* target) {
    if (core.target == target) return;
    Unindex(core);
    core.target = target;
    byTarget_[target].push_back(&core);
}

// Runs `f` on the running tweens filed under `target`; an empty id matches them all. The shared
// pointers in `hit` keep the cores alive while callbacks change the index.
template <class F>
int TweenSystem::ForTarget(const void* target, std::string_view id, F&& f) {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return 0;
    // Collect first: completion callbacks may start new tweens on the same target,
    // and those must survive this call.
    std::vector<std::shared_ptr<TweenCore>> hit;
    for (TweenCore* c : it->second)
        if (!c->ended && (id.empty() || c->id == id)) hit.push_back(c->shared_from_this());
    int count = 0;
    for (const auto& sp : hit) {
        // An earlier callback in this loop may have ended it; it is then neither handled nor
        // counted.
        if (sp->ended) continue;
        f(sp);
        ++count;
    }
    return count;
}

int TweenSystem::CompleteAll(const void* target, bool withCallbacks, std::string_view id) {
    // Tweens without a target are filed under null, so a null here must not reach the index and
    // end unrelated ones.
    if (!target) return 0;
    return ForTarget(target, id, [withCallbacks](const std::shared_ptr<TweenCore>& sp) {
        detail::Finish(sp, withCallbacks);
    });
}

int TweenSystem::KillAll(const void* target, bool complete, std::string_view id) {
    if (!target) return 0;
    return ForTarget(target, id, [complete](const std::shared_ptr<TweenCore>& sp) {
        if (complete) {
            detail::Finish(sp, true);
        } else {
            sp->ended = true;
            if (sp->GuardsAlive()) sp->OnKilled();
        }
    });
}

bool TweenSystem::IsTweening(const void* target) const {
    auto it = byTarget_.find(target);
    if (it == byTarget_.end()) return false;
    // A tween whose owner died stays filed until the next Advance clears it, hence the guard
    // check.
    for (const TweenCore* c : it->second)
        if (!c->ended && c->GuardsAlive()) return true;
    return false;
}

size_t TweenSystem::ActiveCount() const {
    size_t n = 0;
    for (const auto& sp : tweens_)
        if (!sp->ended && sp->GuardsAlive()) ++n;
    return n;
}

// --- Tween makers ----------------------------------------------------------------

namespace {

using detail::PoseSpace;

// Common set-up of a transform tween: key, guard, duration, scene.
TweenHandle AddOn(Transform& t, std::shared_ptr<TweenCore> core, float duration) {
    // The transform's address is the key that the Transform overloads of CompleteAll and KillAll
    // search by. It is set before Add, which files the core under it.
    core->target = &t;
    core->duration = duration;
    detail::Guard(*core, t.GetGameObject());
    return Tween::SystemOf(t.GetGameObject().GetScene()).Add(std::move(core));
}

// Builds a value tween over a getter and a setter. Callers name T, because it cannot be deduced
// from a lambda given for a function pointer. The captured raw pointer relies on the guard that
// AddOn sets.
template <class T>
TweenHandle TransformValue(Transform& t, float duration, T to, T (*get)(Transform&),
                           void (*set)(Transform&, T)) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    Transform* tr = &t;
    core->get = [tr, get] { return get(*tr); };
    core->set = [tr, set](T v) { set(*tr, v); };
    core->to = to;
    return AddOn(t, std::move(core), duration);
}

// One axis of a transform's vector value (world or local position, or scale).
template <Vec3 (Transform::*Get)() const, void (Transform::*Set)(Vec3), float Vec3::*Axis>
TweenHandle AxisValue(Transform& t, float v, float d) {
    // The setter reads the whole vector again and changes one component, so MoveX and MoveY can
    // run together on one transform; a full Move beside them would write all three.
    return TransformValue<float>(
        t, d, v, [](Transform& x) { return (x.*Get)().*Axis; },
        [](Transform& x, float f) {
            Vec3 p = (x.*Get)();
            p.*Axis = f;
            (x.*Set)(p);
        });
}

TweenHandle Rotation(Transform& t, float duration, PoseSpace space, RotateMode mode, bool byQuat,
                     Vec3 euler, Quat q) {
    auto core = std::make_shared<detail::RotationTween>();
    core->tr = &t;
    core->space = space;
    core->mode = mode;
    core->byQuat = byQuat;
    core->toEuler = euler;
    core->toQ = q;
    return AddOn(t, std::move(core), duration);
}

TweenHandle Punch(Transform& t, bool scale, Vec3 punch, float duration, int vibrato,
                  float elasticity) {
    auto core = std::make_shared<detail::PunchTween>();
    core->tr = &t;
    core->scale = scale;
    core->punch = punch;
    core->vibrato = vibrato;
    core->elasticity = elasticity;
    // The wave has its own timing; a linear ease keeps its swings evenly spaced.
    core->ease = Ease::Linear;
    return AddOn(t, std::move(core), duration);
}

TweenHandle JumpOn(Transform& t, PoseSpace space, Vec3 end, float height, int jumps,
                   float duration) {
    auto core = std::make_shared<detail::JumpTween>();
    core->tr = &t;
    core->space = space;
    core->to = end;
    core->height = height;
    core->jumps = jumps;
    return AddOn(t, std::move(core), duration);
}

// Seed chain for both kinds of shake, stepped once per shake so that they differ. It starts from a
// fixed value, so the n-th shake gets the same seed in each run of the program.
uint32_t g_shakeSeed = 0x9E3779B9u;

}  // namespace

Scene& Tween::SceneOf(Transform& t) {
    return t.GetGameObject().GetScene();
}
Scene& Tween::SceneOf(Component& c) {
    return c.GetScene();
}

TweenHandle Tween::Move(Transform& t, Vec3 to, float d) {
    return TransformValue<Vec3>(
        t, d, to, [](Transform& x) { return x.Position(); },
        [](Transform& x, Vec3 v) { x.SetPosition(v); });
}
TweenHandle Tween::MoveX(Transform& t, float v, float d) {
    return AxisValue<&Transform::Position, &Transform::SetPosition, &Vec3::x>(t, v, d);
}
TweenHandle Tween::MoveY(Transform& t, float v, float d) {
    return AxisValue<&Transform::Position, &Transform::SetPosition, &Vec3::y>(t, v, d);
}
TweenHandle Tween::MoveZ(Transform& t, float v, float d) {
    return AxisValue<&Transform::Position, &Transform::SetPosition, &Vec3::z>(t, v, d);
}
TweenHandle Tween::LocalMove(Transform& t, Vec3 to, float d) {
    return TransformValue<Vec3>(
        t, d, to, [](Transform& x) { return x.LocalPosition(); },
        [](Transform& x, Vec3 v) { x.SetLocalPosition(v); });
}
TweenHandle Tween::LocalMoveX(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vec3::x>(t, v, d);
}
TweenHandle Tween::LocalMoveY(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vec3::y>(t, v, d);
}
TweenHandle Tween::LocalMoveZ(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalPosition, &Transform::SetLocalPosition, &Vec3::z>(t, v, d);
}

TweenHandle Tween::Rotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
    return Rotation(t, d, PoseSpace::World, mode, false, euler, {});
}
TweenHandle Tween::LocalRotate(Transform& t, Vec3 euler, float d, RotateMode mode) {
    return Rotation(t, d, PoseSpace::Local, mode, false, euler, {});
}
TweenHandle Tween::Rotate(Transform& t, Quat q, float d) {
    return Rotation(t, d, PoseSpace::World, RotateMode::Fast, true, {}, q);
}
TweenHandle Tween::LocalRotate(Transform& t, Quat q, float d) {
    return Rotation(t, d, PoseSpace::Local, RotateMode::Fast, true, {}, q);
}
// Blends the angles, so z from 0 to 360 is a full turn, which a quaternion target cannot express.
TweenHandle Tween::LocalEulerAngles(Transform& t, Vec3 euler, float d) {
    return Rotation(t, d, PoseSpace::Local, RotateMode::FastBeyond360, false, euler, {});
}

TweenHandle Tween::Scale(Transform& t, Vec3 to, float d) {
    return TransformValue<Vec3>(
        t, d, to, [](Transform& x) { return x.LocalScale(); },
        [](Transform& x, Vec3 v) { x.SetLocalScale(v); });
}
TweenHandle Tween::Scale(Transform& t, float uniform, float d) {
    return Scale(t, Vec3{uniform, uniform, uniform}, d);
}
TweenHandle Tween::ScaleX(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalScale, &Transform::SetLocalScale, &Vec3::x>(t, v, d);
}
TweenHandle Tween::ScaleY(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalScale, &Transform::SetLocalScale, &Vec3::y>(t, v, d);
}
TweenHandle Tween::ScaleZ(Transform& t, float v, float d) {
    return AxisValue<&Transform::LocalScale, &Transform::SetLocalScale, &Vec3::z>(t, v, d);
}

TweenHandle Tween::PunchScale(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, true, punch, d, vibrato, elasticity);
}
TweenHandle Tween::PunchPosition(Transform& t, Vec3 punch, float d, int vibrato, float elasticity) {
    return Punch(t, false, punch, d, vibrato, elasticity);
}

TweenHandle Tween::ShakePosition(Transform& t, float d, float strength, int vibrato,
                                 float randomness, bool fadeOut) {
    return ShakePosition(t, d, Vec3{strength, strength, strength}, vibrato, randomness, fadeOut);
}
TweenHandle Tween::ShakePosition(Transform& t, float d, Vec3 strength, int vibrato,
                                 float randomness, bool fadeOut) {
    auto core = std::make_shared<detail::PositionShakeTween>();
    core->tr = &t;
    core->strength = strength;
    core->vibrato = vibrato;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    g_shakeSeed = g_shakeSeed * 1664525u + 1013904223u;
    core->seed = g_shakeSeed;
    core->ease = Ease::Linear;
    return AddOn(t, std::move(core), d);
}

TweenHandle Tween::ShakeCamera(Camera& camera, float d, float strength, int vibrato,
                               float randomness, bool fadeOut) {
    auto core = std::make_shared<detail::ViewShakeTween>();
    core->cam = &camera;
    core->strength = Vec3{strength, strength, strength};
    core->vibrato = vibrato;
    core->randomness = randomness;
    core->fadeOut = fadeOut;
    g_shakeSeed = g_shakeSeed * 1664525u + 1013904223u;
    core->seed = g_shakeSeed;
    core->ease = Ease::Linear;
    // The tween writes to the camera, so the camera's own lifetime is guarded besides its game
    // object's. This comes before AddOn, which takes `core` away. The key is the camera's
    // transform, not the camera.
    detail::Guard(*core, camera);
    return AddOn(camera.GetTransform(), std::move(core), d);
}

TweenHandle Tween::Jump(Transform& t, Vec3 end, float height, int jumps, float d) {
    return JumpOn(t, PoseSpace::World, end, height, jumps, d);
}
TweenHandle Tween::LocalJump(Transform& t, Vec3 end, float height, int jumps, float d) {
    return JumpOn(t, PoseSpace::Local, end, height, jumps, d);
}

TweenHandle Tween::Float(Component& owner, float from, float to, float d,
                         std::function<void(float)> onValue) {
    // The getter gives back the fixed `from`, so the tween reads no object's value; an empty
    // `onValue` is allowed and does nothing.
    return To<float>(
        owner, [from] { return from; },
        [fn = std::move(onValue)](float v) {
            if (fn) fn(v);
        },
        to, d);
}
TweenHandle Tween::Float(GameObject& owner, float from, float to, float d,
                         std::function<void(float)> onValue) {
    return To<float>(
        owner, [from] { return from; },
        [fn = std::move(onValue)](float v) {
            if (fn) fn(v);
        },
        to, d);
}

TweenHandle Tween::AnchorPos(RectTransform& rect, Vec2 to, float d) {
    RectTransform* r = &rect;
    return To<Vec2>(
        rect, [r] { return r->AnchoredPosition(); }, [r](Vec2 v) { r->SetAnchoredPosition(v); }, to,
        d);
}
TweenHandle Tween::UiScale(RectTransform& rect, Vec2 to, float d) {
    RectTransform* r = &rect;
    return To<Vec2>(
        rect, [r] { return r->Scale(); }, [r](Vec2 v) { r->SetScale(v); }, to, d);
}
TweenHandle Tween::UiScale(RectTransform& rect, float uniform, float d) {
    return UiScale(rect, Vec2{uniform, uniform}, d);
}
// Sets the whole colour, alpha included, so it and Fade on one graphic would both write alpha.
TweenHandle Tween::ColorTo(Graphic& g, Color to, float d) {
    Graphic* p = &g;
    return To<Color>(
        g, [p] { return p->GetColor(); }, [p](Color c) { p->SetColor(c); }, to, d);
}
TweenHandle Tween::Fade(Graphic& g, float alpha, float d) {
    Graphic* p = &g;
    return To<float>(
        g, [p] { return p->GetColor().a; }, [p](float a) { p->SetAlpha(a); }, alpha, d);
}
TweenHandle Tween::FadeRenderAlpha(Graphic& g, float alpha, float d) {
    Graphic* p = &g;
    return To<float>(
        g, [p] { return p->RenderAlpha(); }, [p](float a) { p->SetRenderAlpha(a); }, alpha, d);
}
TweenHandle Tween::Fade(CanvasGroup& group, float alpha, float d) {
    CanvasGroup* p = &group;
    return To<float>(
        group, [p] { return p->alpha; }, [p](float a) { p->alpha = a; }, alpha, d);
}

// The wait is the tween's duration, not its delay, and `fn` is the completion callback. Even 0 or
// negative seconds do not run it inside this call; a later Advance does. CompleteAll on the owner
// with callbacks runs it early, and a plain kill drops it.
TweenHandle Tween::DelayedCall(Component& owner, float seconds, std::function<void()> fn,
                               bool ignoreTimeScale) {
    auto core = std::make_shared<detail::CallTween>();
    core->target = &owner;
    core->duration = std::max(0.0f, seconds);
    core->ease = Ease::Linear;
    core->ignoreTimeScale = ignoreTimeScale;
    core->onComplete = std::move(fn);
    detail::Guard(*core, owner);
    return SystemOf(owner.GetScene()).Add(std::move(core));
}
TweenHandle Tween::DelayedCall(Component& owner, std::string name, float seconds,
                               std::function<void()> fn, bool ignoreTimeScale) {
    return DelayedCall(owner, seconds, std::move(fn), ignoreTimeScale).SetId(std::move(name));
}
// A kill by target and id, so `fn` does not run. An empty name matches everything filed under the
// owner, other tweens included.
int Tween::CancelDelayedCalls(Component& owner, std::string_view name) {
    TweenSystem* sys = owner.GetScene().FindSystem<TweenSystem>();
    return sys ? sys->KillAll(&owner, false, name) : 0;
}

int Tween::CompleteAll(Scene& scene, const void* target, bool withCallbacks) {
    TweenSystem* sys = scene.FindSystem<TweenSystem>();
    return sys ? sys->CompleteAll(target, withCallbacks) : 0;
}
int Tween::KillAll(Scene& scene, const void* target, bool complete) {
    TweenSystem* sys = scene.FindSystem<TweenSystem>();
    return sys ? sys->KillAll(target, complete) : 0;
}
int Tween::CompleteAll(Transform& t, bool withCallbacks) {
    return CompleteAll(SceneOf(t), &t, withCallbacks);
}
int Tween::KillAll(Transform& t, bool complete) {
    return KillAll(SceneOf(t), &t, complete);
}
// Searches by the component's own address. Tweens made through AddOn are filed under the transform
// and need the Transform overload.
int Tween::CompleteAll(Component& c, bool withCallbacks) {
    return CompleteAll(c.GetScene(), &c, withCallbacks);
}
int Tween::KillAll(Component& c, bool complete) {
    return KillAll(c.GetScene(), &c, complete);
}
bool Tween::IsTweening(Scene& scene, const void* target) {
    TweenSystem* sys = scene.FindSystem<TweenSystem>();
    return sys && sys->IsTweening(target);
}
bool Tween::IsTweening(Transform& t) {
    return IsTweening(SceneOf(t), &t);
}

}  // namespace Tavrik::Engine
