#pragma once
// The enabled components of one kind in one scene, which the renderer and the UI
// walk read each frame, kept as they are enabled and disabled instead of found by
// scanning the scene: a component joins its scene's list in OnEnable and leaves it
// in OnDisable (which also runs before it is destroyed). A list holds its scene's
// components only, in the order they were enabled, so its readers filter nothing.
//
// A listed class derives from RenderListSlot, which remembers its place in the
// list (a Registry, see platform/Registry.h): leaving empties that place, and the
// gaps are closed up, order kept, when the list is next read or once half of it is
// gaps. A level's hundreds of meshes leaving one by one so cost linear time.
#include <cstddef>
#include <vector>

#include "platform/Registry.h"
#include "platform/Scene.h"

namespace Tavrik::Engine {

template <class T>
struct RenderList;

class RenderListSlot {
  private:
    template <class T>
    friend struct RenderList;
    size_t renderListIndex_ = kNoSlot;
};

template <class T>
struct RenderList {
    // The scene's enabled components of this kind. Never holds a gap: the list is
    // closed up first when something left.
    static const std::vector<T*>& Items(const Scene& scene) {
        List* l = scene.FindAttachment<List>();
        if (!l) {
            static const std::vector<T*> none;
            return none;
        }
        l->Compact();
        return l->Items();
    }
    static void Join(T* c) { c->GetScene().template Attachment<List>().Join(c); }
    static void Leave(T* c) {
        if (List* l = c->GetScene().template FindAttachment<List>()) l->Leave(c);
    }

  private:
    static size_t& SlotOf(T& c) { return static_cast<RenderListSlot&>(c).renderListIndex_; }
    using List = Registry<T*, PointerSlot<T, &RenderList::SlotOf>>;
};

}  // namespace Tavrik::Engine
