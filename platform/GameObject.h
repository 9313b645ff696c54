#pragma once
// A named object of a scene: layer, tag, active flag, a Transform and components.
// Objects are made by Scene::CreateObject or Scene::Instantiate and owned by the
// scene; hold them as Ref<GameObject> when the reference can outlive them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Component.h"
#include "platform/Ref.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

class Scene;

class GameObject : public Lifetime {
  public:
    GameObject(Scene* scene, std::string name);
    ~GameObject() override;

    const std::string& Name() const { return name_; }
    void SetName(std::string n) { name_ = std::move(n); }
    const std::string& Layer() const { return layer_; }
    void SetLayer(std::string l) { layer_ = std::move(l); }
    const std::string& Tag() const { return tag_; }
    void SetTag(std::string t) { tag_ = std::move(t); }
    bool CompareTag(const std::string& t) const { return tag_ == t; }

    // Own flag, and active in the scene (itself and every parent active).
    bool ActiveSelf() const { return active_; }
    bool ActiveInHierarchy() const;
    void SetActive(bool active);

    Transform& GetTransform() { return transform_; }
    const Transform& GetTransform() const { return transform_; }
    Scene& GetScene() const { return *scene_; }
    bool IsDestroyed() const { return destroyed_; }

    // Adds a component; on an object active in the scene it is created and
    // enabled before this returns.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) return t;
        return nullptr;
    }
    template <class T>
    T& GetOrAddComponent() {
        if (T* t = GetComponent<T>()) return *t;
        return AddComponent<T>();
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyed()) out.push_back(t);
        return out;
    }
    // Self first, then children depth first. Inactive objects are skipped unless asked.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (T* t = GetComponent<T>()) return t;
        for (Transform* ch : transform_.Children())
            if (T* t = ch->GetGameObject().GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->Parent())
            if (T* c = t->GetGameObject().GetComponent<T>()) return c;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class Scene;
    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (T* t : GetComponents<T>())
            out.push_back(t);
        for (Transform* ch : transform_.Children())
            ch->GetGameObject().CollectInChildren(out, includeInactive);
    }
    void Attach(std::unique_ptr<Component> c);

    Scene* scene_;
    std::string name_;
    std::string layer_ = "Default";
    std::string tag_ = "Untagged";
    bool active_ = true;
    bool destroyed_ = false;
    bool wasActiveInHierarchy_ = false;
    bool freed_ = false;  // unlinked from the scene; deleted now or at the end of a batch
    size_t storageIndex_ = 0;
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace Tavrik::Engine
