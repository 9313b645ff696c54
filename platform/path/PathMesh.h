#pragma once
// A road ribbon along a SplinePath between a clip start and a clip end: a flat
// road `width` metres wide with a raised curb along each edge, uvs running
// along the length (v grows by 1 every `uvTileLength` metres, u goes across).
// Vertices are in the mesh object's own space. The mesh is rebuilt after the
// frame's steps whenever a setting, the path's points or the path's transform
// changed (Rebuild() asks for that explicitly); RebuildImmediate() does it now.
// Each rebuild bumps the MeshData version, which is what the renderer watches.
#include <memory>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/path/SplinePath.h"
#include "platform/render/MeshData.h"

namespace Tavrik::Engine {

class PathMesh : public Component {
  public:
    PathMesh();

    // The path drawn; by default the SplinePath on this object, taken at creation.
    void SetPath(SplinePath* path);
    SplinePath* Path() const { return path_.Get(); }

    void SetWidth(float metres);
    float Width() const { return width_; }
    // A curb of 0 width or height is left out.
    void SetCurb(float width, float height);
    float CurbWidth() const { return curbWidth_; }
    float CurbHeight() const { return curbHeight_; }
    void SetRingSpacing(float metres);  // distance between cross-sections along the path
    void SetUvTileLength(float metres);
    void SetColors(Color road, Color curb);

    // Painted lines on the road surface, drawn a few millimetres above it: `lateral`
    // metres right of the centre line, `width` wide, in dashes `dash` long with `gap`
    // between them (a gap of 0 draws a solid line). Dashes follow the ring spacing.
    struct Marking {
        float lateral = 0;
        float width = 0.15f;
        float dash = 3;
        float gap = 3;
    };
    void SetMarkings(std::vector<Marking> markings, Color color);
    const std::vector<Marking>& Markings() const { return markings_; }

    void SetClipRange(double from, double to);
    void SetClipFrom(double from) { SetClipRange(from, clipTo_); }
    void SetClipTo(double to) { SetClipRange(clipFrom_, to); }
    double ClipFrom() const { return clipFrom_; }
    double ClipTo() const { return clipTo_; }

    void Rebuild() { dirty_ = true; }
    void RebuildImmediate();

    const std::shared_ptr<MeshData>& SharedMesh() const { return mesh_; }
    const MeshData& Mesh() const { return *mesh_; }

  protected:
    void OnCreate() override;
    void OnAfterFrame() override;

  private:
    void Build();

    Ref<SplinePath> path_;
    std::shared_ptr<MeshData> mesh_;
    float width_ = 10;
    float curbWidth_ = 0.4f;
    float curbHeight_ = 0.25f;
    float ringSpacing_ = 1;
    float uvTileLength_ = 10;
    Color roadColor_{0.32f, 0.33f, 0.36f, 1};
    Color curbColor_{0.92f, 0.92f, 0.92f, 1};
    std::vector<Marking> markings_;
    // Kept between rebuilds (see Build).
    struct Face {
        Vec2 a, b;  // lateral, height
        Vec2 n;     // normal (right, up)
        bool curb;
    };
    std::vector<Face> faces_;
    // A ring's centre and axes in the mesh object's space (the normals' rotated only).
    struct RingFrame {
        Vec3 position, right, up;
        Vec3 rightN, upN;
    };
    std::vector<RingFrame> frames_;
    Color markingColor_{1, 1, 1, 1};
    double clipFrom_ = 0, clipTo_ = 1;
    bool dirty_ = true;
    uint64_t builtPathVersion_ = 0;
};

}  // namespace Tavrik::Engine
