#include "platform/Scene.h"

#include <algorithm>

#include "platform/Log.h"

namespace Tavrik::Engine {

// --- Component ---------------------------------------------------------------

Transform& Component::GetTransform() const {
    return owner_->GetTransform();
}
Scene& Component::GetScene() const {
    return owner_->GetScene();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->GetScene().RefreshComponent(*this);
}

SequenceHandle Component::StartSequence(Sequence seq) {
    return GetScene().Sequences().Start(this, std::move(seq));
}
void Component::StopSequence(SequenceHandle h) {
    GetScene().Sequences().Stop(h);
}
void Component::StopAllSequences() {
    GetScene().Sequences().StopAllOf(this);
}

// --- GameObject --------------------------------------------------------------

GameObject::GameObject(Scene* scene, std::string name)
    : scene_(scene), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() {
    // Components first: their destructors may still look at the object.
    for (auto& c : components_)
        c.reset();
    EndLife();
}

bool GameObject::ActiveInHierarchy() const {
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->GetGameObject().active_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (active_ == active) return;
    active_ = active;
    scene_->RefreshActivation(*this);
}

void GameObject::Attach(std::unique_ptr<Component> c) {
    Component& ref = *c;
    ref.owner_ = this;
    // Most objects carry a few components: one allocation for them, not one per growth.
    if (components_.empty()) components_.reserve(4);
    components_.push_back(std::move(c));
    scene_->RefreshComponent(ref);
}

// --- Scene -------------------------------------------------------------------

Scene::Scene(std::string name) : name_(std::move(name)) {}

size_t Scene::NextAttachmentSlot() {
    static size_t next = 0;
    return next++;
}

Scene::~Scene() {
    tearingDown_ = true;
    // Roots first, each taking its subtree.
    std::vector<Ref<GameObject>> roots;
    for (auto& o : objects_)
        if (!o->GetTransform().Parent()) roots.emplace_back(o.get());
    for (auto& r : roots)
        if (GameObject* o = r.Get()) Teardown(*o);
    for (auto& r : roots)
        if (GameObject* o = r.Get()) FreeObject(*o);
    // Anything made during teardown.
    while (!objects_.empty()) {
        GameObject& o = *objects_.back();
        Teardown(o);
        FreeObject(o);
    }
    systems_.clear();
}

GameObject& Scene::CreateObject(std::string name, Transform* parent) {
    auto obj = std::make_unique<GameObject>(this, std::move(name));
    GameObject& ref = *obj;
    ref.storageIndex_ = objects_.size();
    objects_.push_back(std::move(obj));
    if (parent) ref.GetTransform().SetParent(parent, false);
    ref.wasActiveInHierarchy_ = ref.ActiveInHierarchy();
    return ref;
}

GameObject& Scene::Instantiate(const Template& t, Transform* parent) {
    ++holdLifecycle_;
    GameObject& obj = CreateObject(t.name, parent);
    if (t.build) t.build(obj);
    heldRoots_.emplace_back(&obj);
    if (--holdLifecycle_ == 0) {
        std::vector<Ref<GameObject>> roots;
        roots.swap(heldRoots_);
        for (auto& r : roots)
            if (GameObject* o = r.Get()) RefreshActivation(*o);
    }
    return obj;
}

GameObject& Scene::Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    ++holdLifecycle_;
    GameObject& obj = Instantiate(t, parent);
    obj.GetTransform().SetPosition(position);
    obj.GetTransform().SetRotation(rotation);
    if (--holdLifecycle_ == 0) {
        std::vector<Ref<GameObject>> roots;
        roots.swap(heldRoots_);
        for (auto& r : roots)
            if (GameObject* o = r.Get()) RefreshActivation(*o);
    }
    return obj;
}

bool Scene::LifecycleHeld(const GameObject& o) const {
    return o.destroyed_ || tearingDown_;
}

void Scene::RefreshActivation(GameObject& root) {
    if (holdLifecycle_ > 0) {
        heldRoots_.emplace_back(&root);
        return;
    }
    // Walk the subtree by weak refs: any call below may reshape it. The refs of all the
    // nested walks share one stack (each walk takes its own top part and gives it back),
    // so activating a level's objects allocates nothing per object.
    Ref<GameObject> self(&root);
    bool active = root.ActiveInHierarchy();
    if (!active && root.wasActiveInHierarchy_) {
        for (auto& c : root.components_)
            sequences_.StopAllOf(c.get());
    }
    root.wasActiveInHierarchy_ = active;
    const size_t compBase = compWalk_.size();
    for (auto& c : root.components_)
        compWalk_.emplace_back(c.get());
    const size_t compEnd = compWalk_.size();
    for (size_t i = compBase; i < compEnd; ++i) {
        if (!self) break;
        if (Component* p = compWalk_[i].Get()) RefreshComponent(*p);
    }
    compWalk_.resize(compBase);
    if (!self) return;
    const size_t kidBase = objectWalk_.size();
    for (Transform* ch : root.GetTransform().Children())
        objectWalk_.emplace_back(&ch->GetGameObject());
    const size_t kidEnd = objectWalk_.size();
    for (size_t i = kidBase; i < kidEnd; ++i)
        if (GameObject* o = objectWalk_[i].Get()) RefreshActivation(*o);
    objectWalk_.resize(kidBase);
}

void Scene::RefreshComponent(Component& c) {
    GameObject& o = *c.owner_;
    if (holdLifecycle_ > 0) {
        heldRoots_.emplace_back(&o);
        return;
    }
    if (LifecycleHeld(o) && !c.notifiedEnabled_) return;
    Ref<Component> self(&c);
    bool objActive = o.ActiveInHierarchy() && !o.destroyed_;
    if (objActive && !c.created_ && !c.destroyed_) {
        c.created_ = true;
        c.OnCreate();
        if (!self) return;
        objActive = o.ActiveInHierarchy() && !o.destroyed_;
    }
    bool should = objActive && c.enabled_ && !c.destroyed_ && c.created_ && !tearingDown_;
    if (should && !c.notifiedEnabled_) {
        c.notifiedEnabled_ = true;
        Live(c, true);
        if (!c.started_ && !c.queuedForStart_) {
            c.queuedForStart_ = true;
            startQueue_.emplace_back(&c);
        }
        c.OnEnable();
    } else if (!should && c.notifiedEnabled_) {
        c.notifiedEnabled_ = false;
        Live(c, false);
        c.OnDisable();
        c.EndOwnedSubscriptions();
    }
}

void Scene::Live(Component& c, bool on) {
    // Components with no per-frame call at all (meshes, volumes, data) are kept apart,
    // so the frame's walks only visit those that step.
    if (!c.wantsFrame_ && !c.wantsAfterFrame_) {
        if (on)
            quiet_.Join(&c);
        else
            quiet_.Leave(&c);
        return;
    }
    if (on) {
        c.liveOrder_ = c.executionOrder_;
        if (c.liveOrder_ == 0) {
            live_.Join(&c);
        } else {
            // Placed by order at the next merge point (never while a stage walks).
            c.liveIndex_ = orderedPending_.size();
            c.pendingOrdered_ = true;
            orderedPending_.push_back(&c);
        }
        return;
    }
    if (c.liveOrder_ == 0) {
        live_.Leave(&c);
        return;
    }
    std::vector<Component*>& list = c.pendingOrdered_ ? orderedPending_ : ordered_;
    if (c.liveIndex_ < list.size() && list[c.liveIndex_] == &c) {
        list[c.liveIndex_] = nullptr;
        orderedGaps_ = true;
    }
}

void Scene::MergeOrdered() {
    if (orderedPending_.empty() && !orderedGaps_) return;
    ordered_.erase(std::remove(ordered_.begin(), ordered_.end(), nullptr), ordered_.end());
    for (Component* c : orderedPending_) {
        if (!c) continue;
        c->pendingOrdered_ = false;
        // After every component of the same order: equal orders keep enable order.
        auto at =
            std::upper_bound(ordered_.begin(), ordered_.end(), c->liveOrder_,
                             [](int order, const Component* x) { return order < x->liveOrder_; });
        ordered_.insert(at, c);
    }
    orderedPending_.clear();
    for (size_t i = 0; i < ordered_.size(); ++i)
        ordered_[i]->liveIndex_ = i;
    orderedGaps_ = false;
}

template <class F>
void Scene::ForEachLive(F&& call) {
    MergeOrdered();
    // Negative orders, then the default order (in live_), then positive orders. Only
    // the components listed as the stage began are called.
    size_t nOrdered = ordered_.size();
    size_t i = 0;
    for (; i < nOrdered; ++i) {
        Component* c = ordered_[i];
        if (c && c->liveOrder_ > 0) break;
        if (c) call(*c);
    }
    live_.ForEach([&call](Component* c) { call(*c); });
    for (; i < nOrdered; ++i)
        if (Component* c = ordered_[i]) call(*c);
}

void Scene::Destroy(GameObject& obj) {
    if (obj.destroyed_) return;
    destroyObjects_.emplace_back(&obj);
}

void Scene::Destroy(Component& c) {
    if (c.destroyed_) return;
    destroyComponents_.emplace_back(&c);
}

void Scene::DestroyImmediate(GameObject& obj) {
    if (obj.destroyed_) return;
    Teardown(obj);
    FreeObject(obj);
}

GameObject* Scene::Find(const std::string& name) const {
    for (const auto& o : objects_)
        if (!o->destroyed_ && o->name_ == name && o->ActiveInHierarchy()) return o.get();
    return nullptr;
}

void Scene::AddSystem(FrameStage stage, std::type_index type, std::unique_ptr<SceneSystem> s) {
    SystemSlot slot{stage, type, std::move(s)};
    auto it = std::upper_bound(systems_.begin(), systems_.end(), stage,
                               [](FrameStage st, const SystemSlot& x) { return st < x.stage; });
    systems_.insert(it, std::move(slot));
}

void Scene::RunFirstFrames() {
    // Components enabled by a first frame get theirs in this same stage, up to a
    // limit: past it the rest wait for the next frame.
    int round = 0;
    for (; !startQueue_.empty() && round < kMaxRounds; ++round) {
        starting_.swap(startQueue_);
        for (auto& r : starting_) {
            Component* c = r.Get();
            if (!c) continue;
            c->queuedForStart_ = false;
            if (c->started_ || c->destroyed_) continue;
            if (!c->notifiedEnabled_) continue;  // queued again when next enabled
            c->started_ = true;
            c->OnFirstFrame();
        }
        starting_.clear();
    }
    if (!startQueue_.empty())
        LogWarning("Scene '" + name_ + "': first frames kept enabling more components for " +
                   std::to_string(round) + " rounds; " + std::to_string(startQueue_.size()) +
                   " wait for the next frame");
}

void Scene::StepSystems(bool inputStage) {
    // A system made during this stage (a tween started by a contact, say) is
    // inserted in stage order and would shift the ones after it: step a copy.
    stepping_.clear();
    for (auto& s : systems_)
        if ((s.stage == FrameStage::Input) == inputStage) stepping_.push_back(s.system.get());
    for (size_t i = 0; i < stepping_.size(); ++i)
        stepping_[i]->Step();
}

void Scene::RunFrame() {
    StepSystems(true);
    RunFirstFrames();

    ForEachLive([](Component& c) {
        if (c.started_ && c.wantsFrame_) c.OnFrame();
    });

    sequences_.Tick();

    StepSystems(false);

    ForEachLive([](Component& c) {
        if (c.started_ && c.wantsAfterFrame_) c.OnAfterFrame();
    });

    ProcessDestroyQueue();

    // Close the gaps left by components that stopped during the frame (the quiet
    // list closes up by itself once it is mostly gaps, as when a level is cleared).
    live_.Compact();
    MergeOrdered();
}

void Scene::SendAppPause(bool paused) {
    std::vector<Ref<Component>> comps;
    MergeOrdered();
    for (Component* c : live_.Items())
        if (c) comps.emplace_back(c);
    for (Component* c : quiet_.Items())
        if (c) comps.emplace_back(c);
    for (Component* c : ordered_)
        if (c) comps.emplace_back(c);
    for (auto& r : comps)
        if (Component* c = r.Get()) ComponentCalls::AppPause(*c, paused);
}

void Scene::ProcessDestroyQueue() {
    // Handlers of OnDestroyed may destroy more; keep going until nothing is left, up
    // to a limit: past it the rest go at the end of the next frame.
    int round = 0;
    for (; round < kMaxRounds && (!destroyObjects_.empty() || !destroyComponents_.empty());
         ++round) {
        destroyingComponents_.swap(destroyComponents_);
        for (auto& r : destroyingComponents_) {
            Component* c = r.Get();
            if (!c || c->destroyed_) continue;
            c->destroyed_ = true;
            if (c->notifiedEnabled_) {
                c->notifiedEnabled_ = false;
                Live(*c, false);
                c->OnDisable();
                c->EndOwnedSubscriptions();
            }
            sequences_.StopAllOf(c);
            if (c->created_) c->OnDestroyed();
            DetachComponent(*c);
        }
        destroyingComponents_.clear();
        destroyingObjects_.swap(destroyObjects_);
        for (auto& r : destroyingObjects_)
            if (GameObject* o = r.Get(); o && !o->destroyed_) Teardown(*o);
        FreeBatch(destroyingObjects_);
        destroyingObjects_.clear();
    }
    if (!destroyObjects_.empty() || !destroyComponents_.empty())
        LogWarning("Scene '" + name_ + "': destruction kept destroying more for " +
                   std::to_string(round) + " rounds; " +
                   std::to_string(destroyObjects_.size() + destroyComponents_.size()) +
                   " wait for the end of the next frame");
}

void Scene::Teardown(GameObject& obj) {
    Ref<GameObject> self(&obj);
    obj.destroyed_ = true;
    // The same shared stacks as RefreshActivation: a level clear allocates nothing here.
    const size_t compBase = compWalk_.size();
    for (auto& c : obj.components_)
        compWalk_.emplace_back(c.get());
    const size_t compEnd = compWalk_.size();
    for (size_t i = compBase; i < compEnd; ++i) {
        Component* c = compWalk_[i].Get();
        if (!c || c->destroyed_) continue;
        c->destroyed_ = true;
        if (c->notifiedEnabled_) {
            c->notifiedEnabled_ = false;
            Live(*c, false);
            c->OnDisable();
            c->EndOwnedSubscriptions();
        }
        sequences_.StopAllOf(c);
        if (c->created_) c->OnDestroyed();
    }
    compWalk_.resize(compBase);
    if (!self) return;
    const size_t kidBase = objectWalk_.size();
    for (Transform* ch : obj.GetTransform().Children())
        objectWalk_.emplace_back(&ch->GetGameObject());
    const size_t kidEnd = objectWalk_.size();
    for (size_t i = kidBase; i < kidEnd; ++i)
        if (GameObject* o = objectWalk_[i].Get(); o && !o->destroyed_) Teardown(*o);
    objectWalk_.resize(kidBase);
}

void Scene::FreeObject(GameObject& obj) {
    // Children first, then unlink from the parent, then free. A child never leaves
    // its parent's list one by one here: the list goes as a whole.
    Transform& t = obj.GetTransform();
    while (!t.children_.empty()) {
        std::vector<Transform*> kids;
        kids.swap(t.children_);
        for (Transform* k : kids) {
            GameObject& child = k->GetGameObject();
            if (child.freed_) continue;
            if (!child.destroyed_) Teardown(child);
            if (child.freed_) continue;
            k->parent_ = nullptr;  // its place in the list is gone already
            FreeObject(child);
        }
    }
    if (Transform* parent = t.parent_) {
        auto& sib = parent->children_;
        if (freeBatch_) {
            // Many siblings often go in one batch (a level clear): the parent's list
            // is compacted once when the batch ends.
            if (!parent->childrenDirty_) {
                parent->childrenDirty_ = true;
                dirtyParents_.push_back(parent);
            }
        } else if (!sib.empty() && sib.back() == &t) {
            sib.pop_back();
        } else {
            sib.erase(std::remove(sib.begin(), sib.end(), &t), sib.end());
        }
        t.parent_ = nullptr;
    }
    for (auto& c : obj.components_) {
        Live(*c, false);
        sequences_.StopAllOf(c.get());
    }
    obj.freed_ = true;
    size_t idx = obj.storageIndex_;
    if (idx < objects_.size() && objects_[idx].get() == &obj) {
        std::unique_ptr<GameObject> doomed = std::move(objects_[idx]);
        if (idx + 1 != objects_.size()) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->storageIndex_ = idx;
        }
        objects_.pop_back();
        if (freeBatch_)
            graveyard_.push_back(std::move(doomed));
        else
            doomed.reset();
    }
}

void Scene::FreeBatch(const std::vector<Ref<GameObject>>& objs) {
    // Freed objects stay in memory until the parents' lists are compacted, so the
    // compaction can still ask each child whether it went.
    freeBatch_ = true;
    for (auto& r : objs)
        if (GameObject* o = r.Get(); o && !o->freed_) FreeObject(*o);
    freeBatch_ = false;
    for (Transform* p : dirtyParents_) {
        p->childrenDirty_ = false;
        if (p->GetGameObject().freed_) continue;
        auto& sib = p->children_;
        sib.erase(std::remove_if(sib.begin(), sib.end(),
                                 [](Transform* c) { return c->GetGameObject().freed_; }),
                  sib.end());
    }
    dirtyParents_.clear();
    graveyard_.clear();
}

void Scene::DetachComponent(Component& c) {
    GameObject& o = *c.owner_;
    Live(c, false);
    for (size_t i = 0; i < o.components_.size(); ++i) {
        if (o.components_[i].get() == &c) {
            std::unique_ptr<Component> doomed = std::move(o.components_[i]);
            o.components_.erase(o.components_.begin() + static_cast<std::ptrdiff_t>(i));
            doomed.reset();
            return;
        }
    }
}

}  // namespace Tavrik::Engine
