#pragma once
// Base class of every behaviour attached to a GameObject.
//
// The engine makes these calls, always on the main thread:
//   OnCreate      once: inside AddComponent (or the template copy) when the object is
//                 active in the scene, else when the object first becomes active.
//   OnEnable      each time the component becomes enabled-and-active (own flag on, object
//                 and all parents active). Right after OnCreate when both happen at once,
//                 so subscriptions made here exist before AddComponent returns.
//   OnDisable     each time it stops being enabled-and-active (own flag off, any parent
//                 deactivated, or before destruction).
//   OnFirstFrame  once, at the start of the first frame in which it is enabled, before
//                 its first OnFrame.
//   OnFrame       every frame while enabled-and-active.
//   OnAfterFrame  every frame, after every OnFrame, sequence, tween, path follower and
//                 contact of that frame.
//   OnTriggerEnter when a trigger volume on another object starts to overlap one on
//                 this object (called by the contact system).
//   OnAppPause    when the app loses (true) or regains (false) the foreground.
//   OnDestroyed   once, at the end of the frame it was destroyed in (after OnDisable),
//                 only if OnCreate ran.
// Any call may add components, enable or disable components, activate objects or
// destroy objects (itself included): destruction is deferred to the end of the frame.
// (Scene.h says in which frame a component enabled mid-frame gets its first calls.)
//
// Call order within a stage. OnFrame and OnAfterFrame go by `executionOrder_`
// (lower first; default 0), and among equal orders in the order the components
// were enabled: enabling puts a component last, so one disabled and enabled again
// moves behind the others. OnFirstFrame goes in enable order alone. A component
// whose after-frame step must see another's sets an order: the follow camera
// places itself before the labels that turn to face it with a negative order
// (the scene's build order then no longer matters).
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Ref.h"
#include "platform/Sequence.h"

namespace Tavrik::Engine {

class GameObject;
class Transform;
class Scene;
class TriggerVolume;

class Component : public Lifetime {
  public:
    Component() = default;
    ~Component() override { EndOwnedSubscriptions(); }

    GameObject& GetGameObject() const { return *owner_; }
    Transform& GetTransform() const;
    Scene& GetScene() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const { return notifiedEnabled_; }
    bool IsDestroyed() const { return destroyed_; }

    // Timed sequences owned by this component (see Sequence.h).
    SequenceHandle StartSequence(Sequence seq);
    void StopSequence(SequenceHandle h);
    void StopAllSequences();

    // Keeps an event subscription until this component is next disabled (it ends
    // right after OnDisable, which also runs before destruction) or, if it is not
    // enabled by then, until it is freed. Made in OnEnable, it so lasts exactly
    // while the component is enabled (see Event.h):
    //   void OnEnable() override { Own(hub->OnWin.Subscribe(this, &Me::Win)); }
    void Own(Subscription s) { owned_.push_back(std::move(s)); }

  protected:
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnTriggerEnter(TriggerVolume& /*other*/) {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnDestroyed() {}

    // Which of the per-frame calls a subclass has: lets the scene skip the rest.
    // Defaults to both; a component may clear them in its constructor.
    bool wantsFrame_ = true;
    bool wantsAfterFrame_ = true;
    // Where this component's OnFrame/OnAfterFrame fall within their stage (see
    // above). Set it in the constructor; it is read each time the component is enabled.
    int executionOrder_ = 0;

  private:
    friend class Scene;
    friend struct ComponentCalls;
    friend class GameObject;
    void EndOwnedSubscriptions() {
        // Ending calls nothing back, so the list cannot change under this walk.
        for (Subscription& s : owned_)
            s.End();
        owned_.clear();
    }
    std::vector<Subscription> owned_;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool created_ = false;
    bool notifiedEnabled_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    bool queuedForStart_ = false;
    bool pendingOrdered_ = false;
    int liveOrder_ = 0;  // executionOrder_ as it was when enabled
    size_t liveIndex_ = 0;
};

// Lets engine systems (contacts, app focus) make the calls they own.
struct ComponentCalls {
    static void TriggerEnter(Component& c, TriggerVolume& other) { c.OnTriggerEnter(other); }
    static void AppPause(Component& c, bool paused) { c.OnAppPause(paused); }
};

}  // namespace Tavrik::Engine
