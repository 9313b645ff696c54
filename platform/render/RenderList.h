#pragma once
// The enabled components of one kind the renderer reads each frame, kept as
// they are enabled and disabled instead of found by scanning the scene: a
// component joins in OnEnable and leaves in OnDisable (which also runs before it
// is destroyed). The lists span every scene, in the order the components were
// enabled; whoever reads one picks the components of its own scene.
#include <algorithm>
#include <vector>

namespace Tavrik::Engine {

template <class T>
struct RenderList {
    static const std::vector<T*>& Items() { return List(); }
    static void Join(T* c) { List().push_back(c); }
    static void Leave(T* c) {
        auto& v = List();
        auto it = std::find(v.begin(), v.end(), c);
        if (it != v.end()) v.erase(it);
    }

  private:
    static std::vector<T*>& List() {
        static std::vector<T*> items;
        return items;
    }
};

}  // namespace Tavrik::Engine
