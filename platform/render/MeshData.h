#pragma once
// Triangle mesh data made in code (primitives, road ribbons). The renderer
// uploads it and re-uploads whenever `version` changes.
#include <cstdint>
#include <vector>

#include "platform/Math.h"

namespace Tavrik::Engine {

struct MeshData {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;      // one per position
    std::vector<Vec2> uvs;          // one per position, or empty
    std::vector<Color> colors;      // one per position, or empty (white)
    std::vector<uint32_t> indices;  // triangles, counter-clockwise seen from outside
    uint64_t version = 0;           // bump after every change

    void Clear() {
        positions.clear();
        normals.clear();
        uvs.clear();
        colors.clear();
        indices.clear();
        ++version;
    }
};

}  // namespace Tavrik::Engine
