#pragma once
// Pins its object to a percent of a SplinePath, shifted sideways (metres to
// the right of the path) and up in the path's frame, facing along the path.
// It places the object whenever one of its values is set and when enabled;
// it does not follow later changes of the path by itself (call Apply()).
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/path/SplinePath.h"

namespace Tavrik::Engine {

class PathAnchor : public Component {
  public:
    PathAnchor() { wantsFrame_ = wantsAfterFrame_ = false; }

    void SetPath(SplinePath* path);
    SplinePath* Path() const { return path_.Get(); }
    void SetPercent(double percent);
    double Percent() const { return percent_; }
    // x: lateral (right of the path), y: vertical.
    void SetOffset(Vec2 offset);
    Vec2 Offset() const { return offset_; }
    // On (default): the object also takes the path's rotation there.
    void SetApplyRotation(bool on);
    bool AppliesRotation() const { return applyRotation_; }

    // Places the object now.
    void Apply();

  protected:
    void OnEnable() override { Apply(); }

  private:
    Ref<SplinePath> path_;
    double percent_ = 0;
    Vec2 offset_;
    bool applyRotation_ = true;
};

}  // namespace Tavrik::Engine
