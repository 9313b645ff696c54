#pragma once
// A scene owns its objects and runs one frame of them at a time.
//
// Frame order (RunFrame; the engine wraps it with the input update before and
// render after):
//   1. input-stage systems (the drag reports: a finger's movement reaches the game
//      before any component steps, whatever order the components were added in)
//   2. first frames of newly enabled components (OnFirstFrame)
//   3. per-frame steps (OnFrame)
//   4. timed sequences
//   5. tweens                 } scene systems, in this order, each present
//   6. path followers         } only once something asks for it
//   7. contacts               }
//   8. after-all steps (OnAfterFrame)
//   9. end-of-frame destruction
// Within the step stages, components are called by execution order, then in the
// order they were enabled (see Component.h).
//
// A component enabled during a frame: enabled before or during the first-frame
// stage (between frames, in the input stage, or by another's OnFirstFrame), it gets
// its first frame in that same stage and this frame's steps; enabled later (in a
// step, sequence, tween, path follower, contact, after-step or destruction call),
// it gets no call of this frame and its first frame at the start of the next.
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Registry.h"
#include "platform/Sequence.h"
#include "platform/Template.h"

namespace Tavrik::Engine {

enum class FrameStage : int { Input = -1, Tweens = 0, PathFollowers = 1, Contacts = 2 };

// A per-scene service stepped at a fixed point of the frame. Each subclass
// declares `static constexpr FrameStage kStage` and has a constructor taking Scene&.
class SceneSystem {
  public:
    virtual ~SceneSystem() = default;
    virtual void Step() = 0;
};

class Scene {
  public:
    explicit Scene(std::string name);
    ~Scene();  // every object gets OnDisable and OnDestroyed, then is freed
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    const std::string& Name() const { return name_; }

    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Transform* parent = nullptr);
    GameObject& Instantiate(const Template& t, Vec3 position, Quat rotation,
                            Transform* parent = nullptr);

    // Takes effect at the end of the frame (children go with their parent).
    void Destroy(GameObject& obj);
    void Destroy(Component& c);
    // Frees now, with OnDisable/OnDestroyed; only outside any component call on the object.
    void DestroyImmediate(GameObject& obj);

    // Active objects only, first match.
    GameObject* Find(const std::string& name) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            if (T* t = o->GetComponent<T>()) return t;
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto& o : objects_) {
            if (o->destroyed_ || (!includeInactive && !o->ActiveInHierarchy())) continue;
            for (T* t : o->GetComponents<T>())
                out.push_back(t);
        }
        return out;
    }
    size_t ObjectCount() const { return objects_.size(); }

    // Gets the scene's system of type T, creating it on first use.
    template <class T>
    T& GetSystem() {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T&>(*s.system);
        auto sys = std::make_unique<T>(*this);
        T& ref = *sys;
        AddSystem(T::kStage, std::type_index(typeid(T)), std::move(sys));
        return ref;
    }
    template <class T>
    T* FindSystem() const {
        for (auto& s : systems_)
            if (s.type == std::type_index(typeid(T))) return static_cast<T*>(s.system.get());
        return nullptr;
    }

    // Per-scene state kept for another engine part (each kind of render list, say),
    // of type T, made on first use. Unlike a system it is never stepped, and it
    // outlives every object of the scene: a component leaving it in its OnDisable,
    // also in the scene's teardown, still finds it. Found in constant time.
    template <class T>
    T& Attachment() {
        size_t slot = AttachmentSlot<T>();
        if (slot >= attachments_.size()) attachments_.resize(slot + 1);
        if (!attachments_[slot]) attachments_[slot] = std::make_shared<T>();
        return *static_cast<T*>(attachments_[slot].get());
    }
    // None until Attachment<T>() made it.
    template <class T>
    T* FindAttachment() const {
        size_t slot = AttachmentSlot<T>();
        return slot < attachments_.size() ? static_cast<T*>(attachments_[slot].get()) : nullptr;
    }

    SequenceRunner& Sequences() { return sequences_; }

    void RunFrame();
    void SendAppPause(bool paused);

    // The first-frame stage runs again for components enabled by first frames, and
    // end-of-frame destruction again for what OnDestroyed destroyed, at most this many
    // rounds a frame; past it a warning says so and the rest wait for the next frame.
    static constexpr int kMaxRounds = 64;

    // Engine internals used by GameObject / Component / Transform.
    void RefreshActivation(GameObject& root);
    void RefreshComponent(Component& c);

  private:
    static size_t NextAttachmentSlot();
    template <class T>
    static size_t AttachmentSlot() {
        static const size_t slot = NextAttachmentSlot();
        return slot;
    }

    // First, so it goes last: after the destructor has freed every object.
    std::vector<std::shared_ptr<void>> attachments_;

    struct SystemSlot {
        FrameStage stage;
        std::type_index type;
        std::unique_ptr<SceneSystem> system;
    };
    void AddSystem(FrameStage stage, std::type_index type, std::unique_ptr<SceneSystem> s);
    bool LifecycleHeld(const GameObject& o) const;
    void Live(Component& c, bool on);
    void RunFirstFrames();
    void StepSystems(bool inputStage);
    void MergeOrdered();
    template <class F>
    void ForEachLive(F&& call);
    void ProcessDestroyQueue();
    void Teardown(GameObject& obj);
    void FreeObject(GameObject& obj);
    void FreeBatch(const std::vector<Ref<GameObject>>& objs);
    void DetachComponent(Component& c);

    static size_t& LiveSlot(Component& c) { return c.liveIndex_; }
    using LiveList = Registry<Component*, PointerSlot<Component, &Scene::LiveSlot>>;

    std::string name_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // Enabled-and-active components of execution order 0, in enable order (closed up
    // at the end of each frame).
    LiveList live_;
    // Enabled-and-active components without OnFrame or OnAfterFrame.
    LiveList quiet_;
    // Those of any other order, sorted by order (then enable order); newcomers wait
    // in orderedPending_ until a stage starts, so no walk ever sees an insertion.
    std::vector<Component*> ordered_;
    std::vector<Component*> orderedPending_;
    bool orderedGaps_ = false;
    std::vector<Ref<Component>> startQueue_;
    std::vector<Ref<Component>> starting_;  // the round of startQueue_ being run
    // Shared stacks of the nested RefreshActivation / Teardown walks.
    std::vector<Ref<Component>> compWalk_;
    std::vector<Ref<GameObject>> objectWalk_;
    std::vector<Ref<GameObject>> destroyObjects_;
    std::vector<Ref<Component>> destroyComponents_;
    // The round of the destroy queues being run (swapped with them, so both keep
    // their room from frame to frame).
    std::vector<Ref<GameObject>> destroyingObjects_;
    std::vector<Ref<Component>> destroyingComponents_;
    std::vector<SystemSlot> systems_;
    std::vector<SceneSystem*> stepping_;  // systems_ as the stage began
    SequenceRunner sequences_;
    int holdLifecycle_ = 0;                   // > 0 while templates are being built
    std::vector<Ref<GameObject>> heldRoots_;  // built while held, refreshed after
    bool tearingDown_ = false;
    bool freeBatch_ = false;                              // inside FreeBatch
    std::vector<Transform*> dirtyParents_;                // lists to compact after the batch
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // freed in the batch, not yet deleted
};

}  // namespace Tavrik::Engine
