#pragma once
// Layer numbers for the names objects carry (GameObject::Layer()). A name gets
// the next free number the first time anyone asks for it and keeps it for the
// run; "Default" is 0. Components look their layers up once, at creation, and
// compare numbers in their contact calls. A mask holds layers 0..31.
#include <cstdint>
#include <initializer_list>
#include <string>

namespace Tavrik::Engine {

class GameObject;

class Layers {
  public:
    static constexpr int kMaxMaskLayers = 32;
    // -1 for an empty name.
    static int NameToLayer(const std::string& name);
    // "" for a number no name has.
    static std::string LayerToName(int layer);
    static int LayerOf(const GameObject& go);
};

struct LayerMask {
    uint32_t value = 0;

    static LayerMask GetMask(std::initializer_list<std::string> names);
    static LayerMask Everything() { return {0xffffffffu}; }
    bool Contains(int layer) const {
        return layer >= 0 && layer < Layers::kMaxMaskLayers && (value >> layer) & 1u;
    }
};

}  // namespace Tavrik::Engine
