#pragma once
// Triangle mesh data made in code (primitives, road ribbons). The renderer
// uploads it and re-uploads whenever `version` changes.
#include <cstdint>
#include <memory>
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

    // A coarser copy of the same shape for when it covers few pixels: the
    // renderer draws `coarse` instead while the mesh's bounds span less than
    // `coarseBelowPixels` on screen (far away, where the difference is under a
    // pixel). None: always this one. The shared primitives (Meshes.h) have one.
    std::shared_ptr<MeshData> coarse;
    float coarseBelowPixels = 28;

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
