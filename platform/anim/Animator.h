#pragma once
// Plays short tween clips on an object's parts when the game sets a named trigger:
//   auto& anim = obstacle.AddComponent<Animator>();
//   anim.AddClip({"Crash", {{"Body", [](Transform& t) { return Tween::PunchScale(t, ...); }}}});
//   anim.BindTrigger("Crash", "Crash");
//   ...
//   anim.SetTrigger("Crash");   // plays the clip; a trigger with no clip does nothing
//
// A clip is a recipe: each step names a part (a child path from the animator's
// object, "Body/Arm"; a single name is a direct child, else the first descendant of
// that name, depth first; "" is the object itself) and makes the part's tween. The
// tweens are ordinary tweens keyed by the part's transform, so CompleteAll/KillAll
// of a part reach them too. A step whose part is missing is skipped with a log line.
//
// One clip plays at a time: starting one kills what is left of the running clip
// where it stands. Disabling or destroying the animator (or deactivating its
// object) kills its clip's tweens without callbacks.
#include <functional>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/tween/Tween.h"

namespace Tavrik::Engine {

struct AnimationStep {
    std::string part;
    std::function<TweenHandle(Transform& part)> make;
};

struct AnimationClip {
    std::string name;
    std::vector<AnimationStep> steps;
};

class Animator : public Component {
  public:
    Animator();

    void AddClip(AnimationClip clip);  // replaces a clip of the same name
    void BindTrigger(std::string trigger, std::string clipName);
    bool HasClip(const std::string& name) const { return FindClip(name) != nullptr; }

    // Starts the clip bound to the trigger. False (and nothing changes) when the
    // trigger names no clip or the animator is not enabled and active.
    bool SetTrigger(const std::string& trigger);
    // Starts a clip by name; false when there is none or the animator is off.
    bool Play(const std::string& clipName);
    void Stop();  // kills the running clip's tweens where they stand

    bool IsPlaying() const;  // some tween of the clip still runs
    const std::string& CurrentClip() const { return current_; }  // last started, "" if none

    // The part a step names, or null.
    Transform* FindPart(const std::string& path) const;

  protected:
    void OnDisable() override;

  private:
    const AnimationClip* FindClip(const std::string& name) const;

    struct Binding {
        std::string trigger, clip;
    };
    std::vector<AnimationClip> clips_;
    std::vector<Binding> bindings_;
    std::vector<TweenHandle> running_;
    std::string current_;
};

}  // namespace Tavrik::Engine
