#pragma once
// The enabled components of one kind the renderer reads each frame, kept as
// they are enabled and disabled instead of found by scanning the scene: a
// component joins in OnEnable and leaves in OnDisable (which also runs before it
// is destroyed). The lists span every scene, in the order the components were
// enabled; whoever reads one picks the components of its own scene.
//
// A listed class derives from RenderListSlot, which remembers its place in the
// list (a Registry, see platform/Registry.h): leaving empties that place, and the
// gaps are closed up, order kept, when the list is next read or once half of it is
// gaps. A level's hundreds of meshes leaving one by one so cost linear time.
#include <cstddef>
#include <vector>

#include "platform/Registry.h"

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
    // Never holds a gap: the list is closed up first when something left.
    static const std::vector<T*>& Items() {
        List& l = Get();
        l.Compact();
        return l.Items();
    }
    static void Join(T* c) { Get().Join(c); }
    static void Leave(T* c) { Get().Leave(c); }

  private:
    static size_t& SlotOf(T& c) { return static_cast<RenderListSlot&>(c).renderListIndex_; }
    using List = Registry<T*, PointerSlot<T, &RenderList::SlotOf>>;
    static List& Get() {
        static List list;
        return list;
    }
};

}  // namespace Tavrik::Engine
