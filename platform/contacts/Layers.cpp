/*
 * Keeps one process-wide list of layer names in which a name's index is its number. Lookups by
 * name append what they don't find, so entries must never be removed or reordered.
 */
#include "platform/contacts/Layers.h"

#include <vector>

#include "platform/GameObject.h"
#include "platform/Log.h"

namespace Tavrik::Engine {

namespace {
std::vector<std::string>& Names() {
    static std::vector<std::string> names{"Default"};
    return names;
}
}  // namespace

int Layers::NameToLayer(const std::string& name) {
    if (name.empty()) return -1;
    auto& names = Names();
    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name) return static_cast<int>(i);
    names.push_back(name);
    return static_cast<int>(names.size() - 1);
}

std::string Layers::LayerToName(int layer) {
    auto& names = Names();
    if (layer < 0 || static_cast<size_t>(layer) >= names.size()) return {};
    return names[static_cast<size_t>(layer)];
}

int Layers::LayerOf(const GameObject& go) {
    return NameToLayer(go.Layer());
}

LayerMask LayerMask::GetMask(std::initializer_list<std::string> names) {
    LayerMask m;
    for (const std::string& n : names) {
        int l = Layers::NameToLayer(n);
        // Asking for an unseen name registers it here too. With 32 names already listed, a new one
        // gets number 32, which is past bit 31, so it is logged and left out of the mask.
        if (l < 0 || l >= Layers::kMaxMaskLayers) {
            LogWarning("LayerMask: layer '" + n + "' does not fit in a mask");
            continue;
        }
        m.value |= 1u << l;
    }
    return m;
}

}  // namespace Tavrik::Engine
