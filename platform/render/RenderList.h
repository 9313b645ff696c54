#pragma once
// The enabled components of one kind the renderer reads each frame, kept as
// they are enabled and disabled instead of found by scanning the scene: a
// component joins in OnEnable and leaves in OnDisable (which also runs before it
// is destroyed). The lists span every scene, in the order the components were
// enabled; whoever reads one picks the components of its own scene.
//
// A listed class derives from RenderListSlot, which remembers its place: leaving
// empties that place (no search), and the gaps are closed up, order kept, when the
// list is next read or once half of it is gaps. A level's hundreds of meshes leaving
// one by one so cost linear time, not a search and a shift each.
#include <cstddef>
#include <vector>

namespace Tavrik::Engine {

template <class T>
struct RenderList;

class RenderListSlot {
  private:
    template <class T>
    friend struct RenderList;
    size_t renderListIndex_ = static_cast<size_t>(-1);
};

template <class T>
struct RenderList {
    // Never holds a gap: the list is closed up first when something left.
    static const std::vector<T*>& Items() {
        State& s = Get();
        if (s.gaps > 0) Compact(s);
        return s.items;
    }
    static void Join(T* c) {
        State& s = Get();
        Slot(c).renderListIndex_ = s.items.size();
        s.items.push_back(c);
    }
    static void Leave(T* c) {
        State& s = Get();
        size_t& at = Slot(c).renderListIndex_;
        if (at < s.items.size() && s.items[at] == c) {
            s.items[at] = nullptr;
            if (++s.gaps * 2 > s.items.size()) Compact(s);
        }
        at = static_cast<size_t>(-1);
    }

  private:
    struct State {
        std::vector<T*> items;
        size_t gaps = 0;
    };
    static RenderListSlot& Slot(T* c) { return static_cast<RenderListSlot&>(*c); }
    static void Compact(State& s) {
        size_t w = 0;
        for (T* c : s.items) {
            if (!c) continue;
            Slot(c).renderListIndex_ = w;
            s.items[w++] = c;
        }
        s.items.resize(w);
        s.gaps = 0;
    }
    static State& Get() {
        static State state;
        return state;
    }
};

}  // namespace Tavrik::Engine
