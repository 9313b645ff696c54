#pragma once
// Procedural meshes. Each builder returns a fresh MeshData, centred on the
// origin, y up; the Shared* calls return one cached unit-sized instance per kind
// so that every object drawn with it (scaled by its transform) is batched into
// the same instanced draw.
#include <memory>

#include "platform/render/MeshData.h"

namespace Tavrik::Engine::Meshes {

MeshData Box(Vec3 size);
// A box whose edges and corners are rounded with `radius` (clamped to half the
// smallest side), `segments` steps per rounded edge.
MeshData RoundedBox(Vec3 size, float radius, int segments = 3);
MeshData Cylinder(float radius, float height, int segments = 20);  // axis y, capped
MeshData Cone(float radius, float height, int segments = 20);      // base down, tip up
MeshData Sphere(float radius, int rings = 12, int segments = 20);
// Total height includes both half-spheres (height >= 2 * radius).
MeshData Capsule(float radius, float height, int rings = 6, int segments = 16);
// In the XZ plane facing +y; width along x, depth along z.
MeshData Plane(float width, float depth, int divisions = 1);

// Unit shapes (1 m across, 1 m high; the capsule 1 m wide and 2 m high). Each
// but the box and the plane carries a coarser copy for far away (MeshData::coarse).
std::shared_ptr<MeshData> SharedBox();
std::shared_ptr<MeshData> SharedRoundedBox();  // radius 0.2
std::shared_ptr<MeshData> SharedCylinder();
std::shared_ptr<MeshData> SharedCone();
std::shared_ptr<MeshData> SharedSphere();
std::shared_ptr<MeshData> SharedCapsule();
std::shared_ptr<MeshData> SharedPlane();  // 1 x 1
// A unit quad in the XY plane facing -z (towards a camera looking along +z).
std::shared_ptr<MeshData> SharedQuad();

// Makes every triangle wind counter-clockwise seen from the side its vertex
// normals point to, and bumps the version. The builders call it; meshes made
// elsewhere may too.
void FixWinding(MeshData& m);

}  // namespace Tavrik::Engine::Meshes
