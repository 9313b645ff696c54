#pragma once
// A template is a named recipe that builds an object tree. Copying it
// (Scene::Instantiate) makes a new object with the template's name and runs the
// recipe on it; the components it adds are created only once the whole tree is
// built, exactly as if the tree had been loaded at once.
#include <functional>
#include <string>

namespace Tavrik::Engine {

class GameObject;

struct Template {
    std::string name;
    std::function<void(GameObject&)> build;

    explicit operator bool() const { return static_cast<bool>(build); }
};

}  // namespace Tavrik::Engine
