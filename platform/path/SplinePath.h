#pragma once
// A smooth path through ordered points: the road and the bonus roads. The
// curve is a centripetal Catmull-Rom spline through every point, in world
// space (the path object's transform applies), with an arc-length table so
// that a percent is an even share of the length: percent 0.5 is half way
// along, whatever the spacing of the points. Percents are doubles in 0..1.
//
// The path rebuilds itself lazily: writing points (or moving its transform)
// marks it stale, and the next query rebuilds. Rebuild() does it at once.
// Junction nodes (JunctionNode) tie a point of this path to points of others.
#include <cstdint>
#include <vector>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/Math.h"
#include "platform/Ref.h"

namespace Tavrik::Engine {

class JunctionNode;

enum class PathSpace { World, Local };

// Direction of travel along a path; the values are those of the game's own
// direction enumerations.
enum class PathDirection : int { Backward = -1, None = 0, Forward = 1 };

// One control point. Only the position shapes the curve; the rest rides along
// and is interpolated between points.
struct PathPoint {
    Vec3 position;
    Vec3 normal{0, 1, 0};  // the path's up at this point
    float size = 1;
    Color color;
};

// The path at one percent, in world space.
struct PathSample {
    Vec3 position;
    Vec3 forward{0, 0, 1};  // direction of increasing percent
    Vec3 up{0, 1, 0};
    Vec3 right{1, 0, 0};
    float size = 1;
    Color color;
    double percent = 0;
    // Looking along forward, with up as up.
    Quat Rotation() const { return Quat::LookRotation(forward, up); }
};

// A junction node at one point of a path.
struct PathNodeLink {
    int pointIndex = 0;
    Ref<JunctionNode> node;
};

class SplinePath : public Component {
  public:
    SplinePath();

    // --- points -------------------------------------------------------------
    int PointCount() const { return static_cast<int>(points_.size()); }
    // Resizes; new points continue the line of the last two (or step 1 m along z).
    void SetPointCount(int count);
    void SetPoints(std::vector<PathPoint> points, PathSpace space = PathSpace::Local);
    const std::vector<PathPoint>& LocalPoints() const { return points_; }
    // Out-of-range indices read a default point and ignore writes.
    PathPoint GetPoint(int index, PathSpace space = PathSpace::World) const;
    void SetPoint(int index, const PathPoint& point, PathSpace space = PathSpace::World);
    Vec3 GetPointPosition(int index, PathSpace space = PathSpace::World) const;
    // Moves one point; its normal, size and colour stay as they were.
    // SetPoint and SetPointPosition carry the move to every point joined to this one
    // by a junction node, so joined paths stay attached when one of them is reshaped.
    void SetPointPosition(int index, Vec3 position, PathSpace space = PathSpace::World);

    // 0 gives a uniform Catmull-Rom, 0.5 (default) centripetal, 1 chordal.
    void SetCurveAlpha(float alpha);
    float CurveAlpha() const { return alpha_; }

    // --- the curve ------------------------------------------------------------
    // Rebuilds the curve and its length table now.
    void Rebuild() const;
    // Changes whenever the curve was rebuilt (points or transform changed).
    uint64_t Version() const;

    double Length(double from = 0, double to = 1) const;  // metres, never negative
    PathSample Evaluate(double percent) const;
    Vec3 EvaluatePosition(double percent) const;
    // The percent reached by going `distance` metres from `from` in `dir`,
    // stopping at the ends (0 and 1).
    double Travel(double from, double distance, PathDirection dir = PathDirection::Forward) const;
    // Percent of a point (its share of the length up to it).
    double PointPercent(int index) const;
    PathSample EvaluatePoint(int index) const { return Evaluate(PointPercent(index)); }
    // The percent of the curve closest to a world position.
    double Project(Vec3 worldPosition) const;

    // --- junctions --------------------------------------------------------------
    // Kept in point order. JunctionNode::AddConnection registers here.
    const std::vector<PathNodeLink>& Nodes() const { return nodes_; }
    JunctionNode* NodeAt(int pointIndex) const;
    // Calls f(link, percent) for each live node whose point percent p has
    // from < p <= to (going forward) or to <= p < from (going back), in order of travel.
    template <class F>
    void ForNodesCrossed(double from, double to, F&& f) const;

  private:
    friend class JunctionNode;
    struct Segment {
        Vec3 a, b, c, d;  // p(u) = ((a u + b) u + c) u + d
    };
    static constexpr int kSubdivisions = 24;  // length-table samples per segment

    void MarkDirty() { dirty_ = true; }
    void CarryJoinedPoints(int index);
    void EnsureBuilt() const;
    void Locate(double percent, int& segment, float& u) const;
    Vec3 SegmentPoint(int s, float u) const;
    Vec3 SegmentTangent(int s, float u) const;
    void AddNode(int pointIndex, JunctionNode* node);
    void RemoveNode(const JunctionNode* node);

    std::vector<PathPoint> points_;  // local space
    std::vector<PathNodeLink> nodes_;
    float alpha_ = 0.5f;

    // Built from points_ and the transform; rebuilt when either changed.
    mutable bool dirty_ = true;
    mutable Mat4 builtMatrix_;
    mutable uint64_t version_ = 0;
    mutable std::vector<Vec3> worldPos_;
    mutable std::vector<Vec3> worldNormal_;
    mutable std::vector<Segment> segments_;
    mutable std::vector<double> table_;      // distance at each of segments * kSub + 1 samples
    mutable std::vector<double> pointDist_;  // distance at each point
    mutable double length_ = 0;
};

template <class F>
void SplinePath::ForNodesCrossed(double from, double to, F&& f) const {
    if (nodes_.empty() || from == to) return;
    EnsureBuilt();
    double len = length_ > 0 ? length_ : 1;
    auto pct = [&](const PathNodeLink& l) {
        int i =
            l.pointIndex < 0 ? 0 : (l.pointIndex >= PointCount() ? PointCount() - 1 : l.pointIndex);
        return points_.empty() ? 0.0 : pointDist_[static_cast<size_t>(i)] / len;
    };
    if (to > from) {
        for (const PathNodeLink& l : nodes_) {
            double p = pct(l);
            if (p > from && p <= to && l.node) f(l, p);
        }
    } else {
        for (auto it = nodes_.rbegin(); it != nodes_.rend(); ++it) {
            double p = pct(*it);
            if (p < from && p >= to && it->node) f(*it, p);
        }
    }
}

// A connection of a junction node: a point on a path.
struct NodeConnection {
    Ref<SplinePath> path;
    int pointIndex = 0;
};

// A junction node: one place where points of several paths meet. The node is
// a component, so its scene object can also carry the game's data about the
// junction; Data<T>() finds it (the `data` slot first, then the node's object).
class JunctionNode : public Component {
  public:
    JunctionNode() { wantsFrame_ = wantsAfterFrame_ = false; }

    void AddConnection(SplinePath& path, int pointIndex);
    void RemoveConnection(SplinePath& path);
    const std::vector<NodeConnection>& Connections() const { return connections_; }
    int ConnectionCount() const { return static_cast<int>(connections_.size()); }

    Ref<Component> data;
    template <class T>
    T* Data() const {
        if (Component* c = data.Get())
            if (T* t = dynamic_cast<T*>(c)) return t;
        return GetGameObject().GetComponent<T>();
    }

  protected:
    void OnDestroyed() override;

  private:
    std::vector<NodeConnection> connections_;
};

}  // namespace Tavrik::Engine
