#pragma once
// Tweens: a value moved from its current state to an end over time, with an
// ease, a delay, loops and callbacks. Each scene has one TweenSystem, stepped
// in the frame's tween stage (after sequences, before path followers).
//
//   Tween::LocalMoveY(holder, 0.75f, 0.1f)
//       .SetEase(Ease::OutFlash)
//       .OnComplete([this] { ... });
//   Tween::CompleteAll(holder);           // every running tween of a transform
//
// Timing. A tween made during a frame first advances in that frame's tween
// stage (one made inside the tween stage, e.g. from a completion callback,
// first advances in the next frame). Start values are read when the tween
// begins, i.e. at its first step after the delay, or when it is completed
// before that. Time is the scaled frame time unless the tween ignores the
// time scale.
//
// Ending. A tween ends when it runs out (update then completion callback),
// when completed (end values at once, callbacks optional), when killed, or
// silently, with no callback at all, once its target object or any object
// it is linked to has been freed.
//
// Lookup. Each tween has a target key: the transform for transform tweens,
// the owning component for value tweens and delayed calls, or any pointer
// given with SetTarget. CompleteAll / KillAll act on every tween of a key.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/Scene.h"
#include "platform/tween/Ease.h"

namespace Tavrik::Engine {

class Component;
class Transform;
class RectTransform;
class Graphic;
class CanvasGroup;
class Camera;

enum class LoopType {
    Restart,  // each loop starts again from the start value
    Yoyo,     // every other loop runs back from the end to the start
};

enum class RotateMode {
    Fast,           // shortest way between the two rotations
    FastBeyond360,  // interpolates Euler angles, so 360 degrees is a full turn
};

class TweenSystem;

namespace detail {

// One running tween. Kinds override Begin (read start values) and Apply.
struct TweenCore : std::enable_shared_from_this<TweenCore> {
    virtual ~TweenCore() = default;
    virtual void Begin() {}
    // p: linear progress 0..1 in the current direction; e: eased progress.
    virtual void Apply(float p, float e) = 0;
    // Killed without completing, its objects alive. Kinds that add to a value
    // others also write (a camera's view offset) take their share back here.
    virtual void OnKilled() {}

    bool GuardsAlive() const {
        for (const auto& g : guards)
            if (g.expired()) return false;
        return true;
    }

    const void* target = nullptr;
    TweenSystem* system = nullptr;  // set by TweenSystem::Add; keeps the target index
    std::string id;
    std::vector<LifeWatch> guards;  // the lives of the objects it touches
    float duration = 0;
    float delay = 0;    // remaining
    float elapsed = 0;  // within the current loop
    Ease ease = kDefaultEase;
    int loops = 1;  // -1: forever
    int loopsDone = 0;
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool relative = false;
    bool begun = false;
    bool ended = false;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

template <class T>
T LerpValue(const T& a, const T& b, float t) {
    return a + (b - a) * t;
}
inline Color LerpValue(const Color& a, const Color& b, float t) {
    return Lerp(a, b, t);
}

// A value read and written through two functions.
template <class T>
struct ValueTween : TweenCore {
    std::function<T()> get;
    std::function<void(T)> set;
    T start{}, end{}, to{};
    void Begin() override {
        start = get();
        end = relative ? start + to : to;
    }
    void Apply(float, float e) override { set(LerpValue(start, end, e)); }
};

}  // namespace detail

// The game's hold on a tween. Weak: once the tween has ended (or its scene is
// gone) it reads as inactive, and every call on it is a harmless no-op.
class TweenHandle {
  public:
    TweenHandle() = default;

    bool IsActive() const;  // exists and has not ended
    explicit operator bool() const { return IsActive(); }
    bool IsPlaying() const;  // active and past its delay
    float Duration() const;
    float Elapsed() const;  // seconds into the current loop
    int CompletedLoops() const;
    const void* Target() const;

    // Jumps to the end values now (the final loop's end; for endless loops, the
    // end of the running loop), then ends; callbacks (update, then complete) only
    // when asked.
    void Complete(bool withCallbacks = true);
    // Ends it where it stands (a camera shake takes its view offset back); with
    // `complete`, Complete(true) first.
    void Kill(bool complete = false);

    // Set-up, chainable. Meant for right after creation; changes to a running
    // tween take effect from its next step. SetDelay and SetRelative shape how a
    // tween begins, so they count only until it has begun (its first step past the
    // delay, or Complete): on a tween that has begun they change nothing and write a
    // warning line, "Tween: SetDelay on a tween that has begun changes nothing".
    TweenHandle& SetEase(Ease ease);
    TweenHandle& SetEase(std::string_view name);  // the game's names; see ParseEase
    TweenHandle& SetDelay(float seconds);
    TweenHandle& SetLoops(int loops, LoopType type = LoopType::Restart);  // -1: forever
    TweenHandle& SetIgnoreTimeScale(bool ignore = true);
    // The end value is added to the start value (moves, rotations, scales, values).
    TweenHandle& SetRelative(bool relative = true);
    TweenHandle& SetTarget(const void* target);
    TweenHandle& SetId(std::string id);
    // Also end silently once `life` is freed (e.g. the component whose callbacks run).
    TweenHandle& LinkTo(const Lifetime& life);
    TweenHandle& OnUpdate(std::function<void()> fn);
    TweenHandle& OnComplete(std::function<void()> fn);

    bool operator==(const TweenHandle& o) const;

  private:
    friend class TweenSystem;
    explicit TweenHandle(std::weak_ptr<detail::TweenCore> c) : core_(std::move(c)) {}
    std::shared_ptr<detail::TweenCore> Live() const;
    std::weak_ptr<detail::TweenCore> core_;
};

// Runs the tweens of one scene. Reached as scene.GetSystem<TweenSystem>();
// the Tween functions below find it for you.
class TweenSystem : public SceneSystem {
  public:
    static constexpr FrameStage kStage = FrameStage::Tweens;
    explicit TweenSystem(Scene&) {}

    void Step() override;
    // Advances every tween by the given frame times (Step uses the frame's).
    void Advance(float scaledDt, float unscaledDt);

    TweenHandle Add(std::shared_ptr<detail::TweenCore> core);
    // Every running tween of a target; with a non-empty id only those with that id.
    int CompleteAll(const void* target, bool withCallbacks = true, std::string_view id = {});
    int KillAll(const void* target, bool complete = false, std::string_view id = {});
    bool IsTweening(const void* target) const;
    size_t ActiveCount() const;

    // A running tween's target key changed (TweenHandle::SetTarget).
    void Retarget(detail::TweenCore& core, const void* target);

  private:
    template <class F>
    int ForTarget(const void* target, std::string_view id, F&& f);
    void Unindex(detail::TweenCore& core);
    std::vector<std::shared_ptr<detail::TweenCore>> tweens_;
    // Target key -> its tweens in the order they were made, so by-target calls
    // cost the target's tweens, not every tween of the scene.
    std::unordered_map<const void*, std::vector<detail::TweenCore*>> byTarget_;
};

// Makers and by-target operations. Every maker returns a handle to set up
// further; durations are seconds, angles degrees.
class Tween {
  public:
    // Positions.
    static TweenHandle Move(Transform& t, Vec3 worldTo, float duration);
    static TweenHandle MoveX(Transform& t, float worldX, float duration);
    static TweenHandle MoveY(Transform& t, float worldY, float duration);
    static TweenHandle MoveZ(Transform& t, float worldZ, float duration);
    static TweenHandle LocalMove(Transform& t, Vec3 localTo, float duration);
    static TweenHandle LocalMoveX(Transform& t, float x, float duration);
    static TweenHandle LocalMoveY(Transform& t, float y, float duration);  // local height
    static TweenHandle LocalMoveZ(Transform& t, float z, float duration);

    // Rotations, by Euler angles (degrees) or a quaternion.
    static TweenHandle Rotate(Transform& t, Vec3 worldEuler, float duration,
                              RotateMode mode = RotateMode::Fast);
    static TweenHandle LocalRotate(Transform& t, Vec3 localEuler, float duration,
                                   RotateMode mode = RotateMode::Fast);
    static TweenHandle Rotate(Transform& t, Quat worldTo, float duration);
    static TweenHandle LocalRotate(Transform& t, Quat localTo, float duration);
    // Local Euler angles taken literally: from the current angles to these.
    static TweenHandle LocalEulerAngles(Transform& t, Vec3 euler, float duration);

    // Local scale.
    static TweenHandle Scale(Transform& t, Vec3 to, float duration);
    static TweenHandle Scale(Transform& t, float uniform, float duration);
    static TweenHandle ScaleX(Transform& t, float x, float duration);
    static TweenHandle ScaleY(Transform& t, float y, float duration);
    static TweenHandle ScaleZ(Transform& t, float z, float duration);

    // Oscillations that end exactly where they started. Punch: `vibrato`
    // half-swings over the duration, fading out; elasticity 0..1 is how far each
    // swing goes back past the start (0: never). Shake: `vibrato` jolts in
    // random directions, each turned up to `randomness` degrees from straight
    // back; with fade-out they shrink to nothing. Both default to a linear ease.
    static TweenHandle PunchScale(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    static TweenHandle PunchPosition(Transform& t, Vec3 punch, float duration, int vibrato = 10,
                                     float elasticity = 1);  // local position
    static TweenHandle ShakePosition(Transform& t, float duration, float strength = 1,
                                     int vibrato = 10, float randomness = 90,
                                     bool fadeOut = true);  // local position
    static TweenHandle ShakePosition(Transform& t, float duration, Vec3 strength, int vibrato = 10,
                                     float randomness = 90, bool fadeOut = true);
    // The same shake on the camera's view offset (Camera::viewOffset), so it
    // shows on top of wherever a follow script puts the camera's transform each
    // frame, where a position shake and the follow would overwrite each other.
    // Keyed by the camera's transform: CompleteAll / KillAll of it end the
    // shake too. Shakes add up; completing or killing one takes its share of
    // the offset back.
    static TweenHandle ShakeCamera(Camera& camera, float duration, float strength = 1,
                                   int vibrato = 10, float randomness = 90, bool fadeOut = true);

    // Jumps: travel to the end point (eased) while hopping `jumps` times, each
    // hop a parabola `height` high in the middle (on linear time).
    static TweenHandle Jump(Transform& t, Vec3 worldEnd, float height, int jumps, float duration);
    static TweenHandle LocalJump(Transform& t, Vec3 localEnd, float height, int jumps,
                                 float duration);

    // Value tweens. Each has an owner, a component or a scene object: it is the
    // target key (KillAll(owner) ends them), and once the owner is freed (the end
    // of the frame it was destroyed in, or with its scene) the tween ends with no
    // callback at all, so a callback never outlives what it writes to.
    // A float from a to b; onValue gets each value.
    static TweenHandle Float(Component& owner, float from, float to, float duration,
                             std::function<void(float)> onValue);
    static TweenHandle Float(GameObject& owner, float from, float to, float duration,
                             std::function<void(float)> onValue);

    // Any float / Vec2 / Vec3 / Color read and written through two functions.
    template <class T>
    static TweenHandle To(Component& owner, std::function<T()> get, std::function<void(T)> set,
                          T to, float duration);
    template <class T>
    static TweenHandle To(GameObject& owner, std::function<T()> get, std::function<void(T)> set,
                          T to, float duration);

    // UI. Keyed by the component given (so KillAll(rect) stops them). A script
    // that stops "its" tweens with KillAll(*this) gives them its own key:
    //   Tween::AnchorPos(rect, startPos, 0.5f).SetTarget(this);
    //   Tween::UiScale(rect, 1.1f, 0.7f).SetTarget(this);
    //   Tween::Float(*this, from, to, d, show);      // keyed by *this already
    //   Tween::KillAll(*this);                       // stops all three
    // (KillAll(rect) then no longer finds the first two.)
    static TweenHandle AnchorPos(RectTransform& rect, Vec2 to, float duration);
    static TweenHandle UiScale(RectTransform& rect, Vec2 to, float duration);
    static TweenHandle UiScale(RectTransform& rect, float uniform, float duration);
    static TweenHandle ColorTo(Graphic& g, Color to, float duration);
    static TweenHandle Fade(Graphic& g, float alpha, float duration);  // the colour's alpha
    // The graphic's render alpha: fades that keep the colour's own alpha.
    static TweenHandle FadeRenderAlpha(Graphic& g, float alpha, float duration);
    static TweenHandle Fade(CanvasGroup& group, float alpha, float duration);

    // Calls fn after `seconds` (scaled time unless ignoreTimeScale). A delayed
    // call is a tween without a value: Kill on its handle cancels it, and
    // KillAll(owner) cancels every pending call and tween of the owner.
    static TweenHandle DelayedCall(Component& owner, float seconds, std::function<void()> fn,
                                   bool ignoreTimeScale = false);
    // Named form, for "call X in N seconds" and cancelling exactly those.
    static TweenHandle DelayedCall(Component& owner, std::string name, float seconds,
                                   std::function<void()> fn, bool ignoreTimeScale = false);
    static int CancelDelayedCalls(Component& owner, std::string_view name);

    // By target. Return how many tweens were affected.
    static int CompleteAll(Transform& t, bool withCallbacks = true);
    static int KillAll(Transform& t, bool complete = false);
    static int CompleteAll(Component& target, bool withCallbacks = true);
    static int KillAll(Component& target, bool complete = false);
    static int CompleteAll(Scene& scene, const void* target, bool withCallbacks = true);
    static int KillAll(Scene& scene, const void* target, bool complete = false);
    static bool IsTweening(Transform& t);
    static bool IsTweening(Scene& scene, const void* target);

    static TweenSystem& SystemOf(Scene& scene) { return scene.GetSystem<TweenSystem>(); }
    static Scene& SceneOf(Transform& t);
    static Scene& SceneOf(Component& c);

  private:
    template <class T>
    static TweenHandle Value(Scene& scene, const void* target, const Lifetime& owner,
                             std::function<T()> get, std::function<void(T)> set, T to,
                             float duration);
};

template <class T>
TweenHandle Tween::Value(Scene& scene, const void* target, const Lifetime& owner,
                         std::function<T()> get, std::function<void(T)> set, T to, float duration) {
    auto core = std::make_shared<detail::ValueTween<T>>();
    core->get = std::move(get);
    core->set = std::move(set);
    core->to = to;
    core->duration = duration;
    core->target = target;
    return SystemOf(scene).Add(std::move(core)).LinkTo(owner);
}

template <class T>
TweenHandle Tween::To(Component& owner, std::function<T()> get, std::function<void(T)> set, T to,
                      float duration) {
    return Value<T>(SceneOf(owner), &owner, owner, std::move(get), std::move(set), to, duration);
}

template <class T>
TweenHandle Tween::To(GameObject& owner, std::function<T()> get, std::function<void(T)> set, T to,
                      float duration) {
    return Value<T>(owner.GetScene(), &owner, owner, std::move(get), std::move(set), to, duration);
}

}  // namespace Tavrik::Engine
