/*
 * Local control points are turned into world-space cubic segments plus a table of cumulative chord
 * lengths. Point and alpha setters only mark that data stale; curve queries first go through
 * EnsureBuilt(), which also notices a changed transform, so const calls may rewrite the mutable
 * caches. Locate() then maps a percent to a segment and its parameter u, from which positions,
 * tangents and blended point data follow. Junctions are held from both ends: a path lists its
 * nodes and a node lists its connections, and moving a single point passes its world position
 * along those links.
 */
#include "platform/path/SplinePath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/GameObject.h"
#include "platform/Transform.h"

namespace Tavrik::Engine {

namespace {

// Floor for a knot interval. Two coincident points have a chord of 0, and 0 to the power 0.5 is 0,
// which Rebuild() would then divide by.
constexpr float kMinKnot = 1e-4f;

// Bitwise and without tolerance, so the smallest movement of the transform counts as a change.
bool SameMatrix(const Mat4& a, const Mat4& b) {
    return std::memcmp(a.m, b.m, sizeof a.m) == 0;
}

// Uses only the 3x3 part, so a normal is turned and scaled but not shifted by the object's
// position. The result is not unit length; Rebuild() normalizes it.
Vec3 RotateByMatrix(const Mat4& m, Vec3 v) {
    return {m.m[0] * v.x + m.m[4] * v.y + m.m[8] * v.z, m.m[1] * v.x + m.m[5] * v.y + m.m[9] * v.z,
            m.m[2] * v.x + m.m[6] * v.y + m.m[10] * v.z};
}

double Clamp01(double v) {
    return v < 0 ? 0 : (v > 1 ? 1 : v);
}

}  // namespace

SplinePath::SplinePath() {
    wantsFrame_ = wantsAfterFrame_ = false;
}

// --- points --------------------------------------------------------------------

void SplinePath::SetPointCount(int count) {
    // A negative count must become 0 before the cast, or it would wrap to a huge size_t.
    count = std::max(0, count);
    size_t n = static_cast<size_t>(count);
    while (points_.size() < n) {
        PathPoint p = points_.empty() ? PathPoint{} : points_.back();
        // The copy of the last point supplies normal, size and colour; only the position is
        // extrapolated. Growing an empty path to 3 gives z = 0, 1, 2; growing one with x = 0 and 3
        // goes on with 6, then 9.
        if (points_.size() >= 2)
            p.position =
                p.position + (points_.back().position - points_[points_.size() - 2].position);
        else if (!points_.empty())
            p.position = p.position + Vec3{0, 0, 1};
        points_.push_back(p);
    }
    points_.resize(n);
    MarkDirty();
}

// Replaces all points without carrying the change to joined paths, unlike SetPoint(). Size and
// colour belong to no space and are stored as given.
void SplinePath::SetPoints(std::vector<PathPoint> points, PathSpace space) {
    points_ = std::move(points);
    if (space == PathSpace::World) {
        const Transform& t = GetTransform();
        for (PathPoint& p : points_) {
            p.position = t.InverseTransformPoint(p.position);
            p.normal = t.InverseTransformDirection(p.normal);
        }
    }
    MarkDirty();
}

PathPoint SplinePath::GetPoint(int index, PathSpace space) const {
    if (index < 0 || index >= PointCount()) return {};
    PathPoint p = points_[static_cast<size_t>(index)];
    if (space == PathSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.TransformPoint(p.position);
        p.normal = t.TransformDirection(p.normal);
    }
    return p;
}

void SplinePath::SetPoint(int index, const PathPoint& point, PathSpace space) {
    if (index < 0 || index >= PointCount()) return;
    PathPoint p = point;
    if (space == PathSpace::World) {
        const Transform& t = GetTransform();
        p.position = t.InverseTransformPoint(p.position);
        p.normal = t.InverseTransformDirection(p.normal);
    }
    points_[static_cast<size_t>(index)] = p;
    MarkDirty();
    // Has to come after the store, because the carry reads the new world position back from
    // points_.
    CarryJoinedPoints(index);
}

Vec3 SplinePath::GetPointPosition(int index, PathSpace space) const {
    return GetPoint(index, space).position;
}

void SplinePath::SetPointPosition(int index, Vec3 position, PathSpace space) {
    // This check also covers carried moves: a connection whose index is beyond the other path's
    // points changes nothing.
    if (index < 0 || index >= PointCount()) return;
    if (space == PathSpace::World) position = GetTransform().InverseTransformPoint(position);
    points_[static_cast<size_t>(index)].position = position;
    MarkDirty();
    CarryJoinedPoints(index);
}

// Recursive through SetPointPosition(): each point moved here carries on to its own nodes, so a
// move spreads along a whole chain of joined paths. The position is passed in world space because
// each path stores points relative to its own transform.
void SplinePath::CarryJoinedPoints(int index) {
    if (nodes_.empty()) return;
    Vec3 world = GetPointPosition(index, PathSpace::World);
    for (const PathNodeLink& l : nodes_) {
        if (l.pointIndex != index) continue;
        JunctionNode* node = l.node.Get();
        if (!node) continue;
        for (const NodeConnection& c : node->Connections()) {
            SplinePath* other = c.path.Get();
            // A node may join two points of the same path, so only this very point is skipped, not
            // the whole path.
            if (!other || (other == this && c.pointIndex == index)) continue;
            // Only a point that is not already there moves, so the carry stops when
            // it comes back round to where it started.
            if (Distance(other->GetPointPosition(c.pointIndex, PathSpace::World), world) <= 1e-5f)
                continue;
            other->SetPointPosition(c.pointIndex, world, PathSpace::World);
        }
    }
}

void SplinePath::SetCurveAlpha(float alpha) {
    alpha_ = std::clamp(alpha, 0.0f, 1.0f);
    MarkDirty();
}

// --- building --------------------------------------------------------------------

uint64_t SplinePath::Version() const {
    // Builds first, so that a pending change already shows in the number returned.
    EnsureBuilt();
    return version_;
}

void SplinePath::EnsureBuilt() const {
    // Moving the transform does not set dirty_, so comparing matrices is how a moved object is
    // noticed.
    if (!dirty_ && SameMatrix(builtMatrix_, GetTransform().LocalToWorld())) return;
    Rebuild();
}

void SplinePath::Rebuild() const {
    builtMatrix_ = GetTransform().LocalToWorld();
    dirty_ = false;
    ++version_;

    size_t n = points_.size();
    worldPos_.resize(n);
    worldNormal_.resize(n);
    for (size_t i = 0; i < n; ++i) {
        worldPos_[i] = builtMatrix_.MultiplyPoint(points_[i].position);
        Vec3 nrm = RotateByMatrix(builtMatrix_, points_[i].normal).Normalized();
        // A normal without length falls back to world up, so Evaluate() has a direction to blend.
        worldNormal_[i] = nrm.LengthSquared() > 0 ? nrm : Vec3::Up();
    }

    segments_.clear();
    table_.clear();
    pointDist_.assign(n, 0.0);
    length_ = 0;
    // Without two points there is no curve: segments_ stays empty and length_ 0, which the queries
    // test before using either.
    if (n < 2) {
        table_.push_back(0);
        return;
    }

    // Centripetal Catmull-Rom as cubic Hermite segments; the ends get mirrored
    // phantom points so the curve starts and ends along its first and last chords.
    auto P = [&](long i) -> Vec3 {
        long last = static_cast<long>(n) - 1;
        if (i < 0) return worldPos_[0] * 2.0f - worldPos_[1];
        if (i > last)
            return worldPos_[static_cast<size_t>(last)] * 2.0f -
                   worldPos_[static_cast<size_t>(last - 1)];
        return worldPos_[static_cast<size_t>(i)];
    };
    // Chord length to the power alpha_: a chord of 4 gives 2 at alpha 0.5, and 1 at alpha 0.
    auto knot = [&](Vec3 a, Vec3 b) {
        return std::max(kMinKnot, std::pow((b - a).Length(), alpha_));
    };
    segments_.resize(n - 1);
    for (size_t s = 0; s + 1 < n; ++s) {
        long i = static_cast<long>(s);
        Vec3 p0 = P(i - 1), p1 = P(i), p2 = P(i + 1), p3 = P(i + 2);
        float t01 = knot(p0, p1), t12 = knot(p1, p2), t23 = knot(p2, p3);
        // The tangents are scaled by t12 to be per unit of u. With equal knots m1 reduces to (p2 -
        // p0) / 2. Neighbouring segments get the same tangent direction at their shared point, so
        // the curve has no kink there.
        Vec3 m1 = p2 - p1 + ((p1 - p0) / t01 - (p2 - p0) / (t01 + t12)) * t12;
        Vec3 m2 = p2 - p1 + ((p3 - p2) / t23 - (p3 - p1) / (t12 + t23)) * t12;
        Segment& g = segments_[s];
        // Hermite form rewritten as powers of u: u = 0 leaves d, which is p1, and at u = 1 the
        // four terms add up to p2.
        g.a = p1 * 2.0f - p2 * 2.0f + m1 + m2;
        g.b = p1 * -3.0f + p2 * 3.0f - m1 * 2.0f - m2;
        g.c = m1;
        g.d = p1;
    }

    // Entry s * kSubdivisions + k is the distance at u = k / kSubdivisions of segment s. A
    // segment's start is the previous one's end and is stored once, so k starts at 1; three points
    // make 2 * 24 + 1 = 49 entries.
    table_.reserve(segments_.size() * kSubdivisions + 1);
    table_.push_back(0);
    double dist = 0;
    Vec3 prev = worldPos_[0];
    for (size_t s = 0; s < segments_.size(); ++s) {
        pointDist_[s] = dist;
        for (int k = 1; k <= kSubdivisions; ++k) {
            Vec3 p = SegmentPoint(static_cast<int>(s), static_cast<float>(k) / kSubdivisions);
            dist += static_cast<double>((p - prev).Length());
            prev = p;
            table_.push_back(dist);
        }
    }
    // No segment starts at the last point, so it is filled in here. It equals length_, which makes
    // its percent 1.
    pointDist_[n - 1] = dist;
    length_ = dist;
}

Vec3 SplinePath::SegmentPoint(int s, float u) const {
    const Segment& g = segments_[static_cast<size_t>(s)];
    return ((g.a * u + g.b) * u + g.c) * u + g.d;
}

// Derivative with respect to u, not to distance, so its length varies along the curve; Evaluate()
// normalizes it.
Vec3 SplinePath::SegmentTangent(int s, float u) const {
    const Segment& g = segments_[static_cast<size_t>(s)];
    return (g.a * (3 * u) + g.b * 2.0f) * u + g.c;
}

// Expects a built curve. Finds the table step holding the wanted distance and interpolates
// linearly inside it. With points at x = 0, 24 and 48, percent 0.75 is distance 36, entry 36, g =
// 1.5: segment 1 at u = 0.5.
void SplinePath::Locate(double percent, int& segment, float& u) const {
    segment = 0;
    u = 0;
    if (segments_.empty()) return;
    double d = Clamp01(percent) * length_;
    // The last table entry not beyond d.
    auto it = std::upper_bound(table_.begin(), table_.end(), d);
    size_t j = it == table_.begin() ? 0 : static_cast<size_t>(it - table_.begin()) - 1;
    size_t last = table_.size() - 1;
    double frac = 0;
    if (j >= last) {
        j = last;
    } else {
        double span = table_[j + 1] - table_[j];
        frac = span > 1e-12 ? (d - table_[j]) / span : 0;
    }
    double g = (static_cast<double>(j) + frac) / kSubdivisions;
    // At percent 1, g equals the number of segments, so it is held to the last segment with u = 1.
    int s = std::min(static_cast<int>(g), static_cast<int>(segments_.size()) - 1);
    segment = s;
    u = static_cast<float>(std::clamp(g - s, 0.0, 1.0));
}

// --- queries -------------------------------------------------------------------------

double SplinePath::Length(double from, double to) const {
    EnsureBuilt();
    // Percents are even shares of the length, so no table lookup is needed, and swapped arguments
    // give the same result.
    return std::fabs(Clamp01(to) - Clamp01(from)) * length_;
}

PathSample SplinePath::Evaluate(double percent) const {
    EnsureBuilt();
    PathSample out;
    out.percent = Clamp01(percent);
    const Transform& tr = GetTransform();
    if (points_.empty()) {
        out.position = tr.Position();
        out.forward = tr.Forward();
        out.up = tr.Up();
        out.right = tr.Right();
        return out;
    }
    int s = 0;
    float u = 0;
    Vec3 fwd;
    if (segments_.empty()) {
        out.position = worldPos_[0];
        fwd = tr.Forward();
    } else {
        Locate(out.percent, s, u);
        out.position = SegmentPoint(s, u);
        fwd = SegmentTangent(s, u);
        // The tangent can vanish, for instance between coincident points. The segment's chord is
        // tried next, then the object's forward.
        if (fwd.LengthSquared() < 1e-10f)
            fwd = worldPos_[static_cast<size_t>(s) + 1] - worldPos_[static_cast<size_t>(s)];
        if (fwd.LengthSquared() < 1e-10f) fwd = tr.Forward();
    }
    out.forward = fwd.Normalized();

    size_t i0 = static_cast<size_t>(s);
    // With a single point both indices are 0 and the point blends with itself.
    size_t i1 = std::min(i0 + 1, points_.size() - 1);
    const PathPoint& a = points_[i0];
    const PathPoint& b = points_[i1];
    out.size = Lerp(a.size, b.size, u);
    out.color = Lerp(a.color, b.color, u);

    Vec3 up = Lerp(worldNormal_[i0], worldNormal_[i1], u);
    // The blended normal only sets the roll. If it is parallel to forward, world up replaces it;
    // on a vertical stretch that fails too, and world forward is used. Up is then recomputed so
    // that the three axes are perpendicular.
    Vec3 right = Cross(up, out.forward);
    if (right.LengthSquared() < 1e-10f) right = Cross(Vec3::Up(), out.forward);
    if (right.LengthSquared() < 1e-10f) right = Cross(out.forward, Vec3::Forward());
    out.right = right.Normalized();
    out.up = Cross(out.forward, out.right).Normalized();
    return out;
}

Vec3 SplinePath::EvaluatePosition(double percent) const {
    EnsureBuilt();
    if (points_.empty()) return GetTransform().Position();
    if (segments_.empty()) return worldPos_[0];
    int s = 0;
    float u = 0;
    Locate(percent, s, u);
    return SegmentPoint(s, u);
}

double SplinePath::Travel(double from, double distance, PathDirection dir) const {
    EnsureBuilt();
    from = Clamp01(from);
    if (length_ <= 0 || dir == PathDirection::None) return from;
    // The enum value is the sign. On a 200 m path, 30 m backward from 0.25 is 50 - 30 = 20 m,
    // percent 0.1.
    double d = from * length_ + distance * static_cast<int>(dir);
    return Clamp01(d / length_);
}

double SplinePath::PointPercent(int index) const {
    EnsureBuilt();
    if (points_.empty() || length_ <= 0) return 0;
    // Indices outside the path read as its first or last point.
    index = std::clamp(index, 0, PointCount() - 1);
    return pointDist_[static_cast<size_t>(index)] / length_;
}

double SplinePath::Project(Vec3 p) const {
    EnsureBuilt();
    if (length_ <= 0 || table_.size() < 2) return 0;
    // Nearest table sample, then refine on the chords either side of it.
    size_t best = 0;
    float bestD = 1e30f;
    for (size_t j = 0; j < table_.size(); ++j) {
        // The last entry would fall into a segment past the end; the limit turns it into u = 1 of
        // the last one. With two segments, entry 48 gives s = 1, u = 1.
        int s =
            std::min(static_cast<int>(j / kSubdivisions), static_cast<int>(segments_.size()) - 1);
        float u = static_cast<float>(j - static_cast<size_t>(s) * kSubdivisions) / kSubdivisions;
        float d2 = (SegmentPoint(s, u) - p).LengthSquared();
        if (d2 < bestD) {
            bestD = d2;
            best = j;
        }
    }
    double bestDist = table_[best];
    // The window spans one table step either side, or a single step at the ends of the path. Its
    // 17 probes only replace the sample when strictly closer, so the result is a near
    // approximation and ties keep the earlier find.
    double lo = table_[best > 0 ? best - 1 : 0], hi = table_[std::min(best + 1, table_.size() - 1)];
    for (int k = 0; k <= 16; ++k) {
        double d = lo + (hi - lo) * k / 16.0;
        float d2 = (EvaluatePosition(d / length_) - p).LengthSquared();
        if (d2 < bestD) {
            bestD = d2;
            bestDist = d;
        }
    }
    return Clamp01(bestDist / length_);
}

// --- junctions --------------------------------------------------------------------------

JunctionNode* SplinePath::NodeAt(int pointIndex) const {
    // Several nodes may share a point; links whose node is gone are passed over.
    for (const PathNodeLink& l : nodes_)
        if (l.pointIndex == pointIndex)
            if (JunctionNode* n = l.node.Get()) return n;
    return nullptr;
}

void SplinePath::AddNode(int pointIndex, JunctionNode* node) {
    PathNodeLink link{pointIndex, Ref<JunctionNode>(node)};
    // Keeps nodes_ sorted by point index, which ForNodesCrossed() needs to report in order of
    // travel. Equal indices stay in the order they were added.
    auto it = std::upper_bound(nodes_.begin(), nodes_.end(), pointIndex,
                               [](int idx, const PathNodeLink& l) { return idx < l.pointIndex; });
    nodes_.insert(it, std::move(link));
}

void SplinePath::RemoveNode(const JunctionNode* node) {
    // Drops every link to this node, whichever point it is at, and clears out links to nodes that
    // no longer exist.
    nodes_.erase(
        std::remove_if(nodes_.begin(), nodes_.end(),
                       [node](const PathNodeLink& l) { return !l.node || l.node.Get() == node; }),
        nodes_.end());
}

// Records the link on both sides, as CarryJoinedPoints() goes from path to node to path. No point
// moves yet; the positions are brought together by the next single-point write.
void JunctionNode::AddConnection(SplinePath& path, int pointIndex) {
    connections_.push_back({Ref<SplinePath>(&path), pointIndex});
    path.AddNode(pointIndex, this);
}

void JunctionNode::RemoveConnection(SplinePath& path) {
    connections_.erase(
        std::remove_if(connections_.begin(), connections_.end(),
                       [&path](const NodeConnection& c) { return c.path.Get() == &path; }),
        connections_.end());
    path.RemoveNode(this);
}

void JunctionNode::OnDestroyed() {
    // Calls RemoveNode() rather than RemoveConnection(), which would erase from connections_
    // during this loop.
    for (NodeConnection& c : connections_)
        if (SplinePath* p = c.path.Get()) p->RemoveNode(this);
}

}  // namespace Tavrik::Engine
