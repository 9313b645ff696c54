#include "platform/render/DrawScale.h"

#include <algorithm>
#include <cmath>

namespace Tavrik::Engine {

namespace {
// Frames skipped after a change: the first ones pay for the new target's memory.
constexpr int kSettleFrames = 5;
}  // namespace

DrawScale::DrawScale(float deviceRatio) {
    SetDeviceRatio(deviceRatio);
}

void DrawScale::SetDeviceRatio(float deviceRatio) {
    float top = std::isfinite(deviceRatio) && deviceRatio > 1 ? deviceRatio : 1.0f;
    std::vector<float> steps;
    for (float r = top; r > 1.0f + 1e-3f; r -= kStep)
        steps.push_back(r);
    steps.push_back(1.0f);
    levels_.clear();
    for (float scene : steps)
        levels_.push_back({top, scene});
    for (size_t i = 1; i < steps.size(); ++i)
        levels_.push_back({steps[i], 1.0f});
    level_ = 0;
    window_.clear();
    windowMs_ = 0;
    onTimeWindows_ = 0;
    wait_ = kFirstTry;
    trying_ = false;
    settle_ = 0;
}

double DrawScale::BudgetMs() const {
    return 1000.0 / (targetFps_ > 0 ? targetFps_ : 60);
}

void DrawScale::Move(int by) {
    level_ = std::clamp(level_ + by, 0, static_cast<int>(levels_.size()) - 1);
    onTimeWindows_ = 0;
    settle_ = kSettleFrames;
}

bool DrawScale::Frame(double ms) {
    if (!std::isfinite(ms) || ms <= 0) return false;
    if (ms > kStallMs) {
        // Not a frame the drawing made long: start the window again.
        window_.clear();
        windowMs_ = 0;
        return false;
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    window_.push_back(ms);
    windowMs_ += ms;
    int n = static_cast<int>(window_.size());
    if (n < kWindow && (n < kFewest || windowMs_ < kWindowMs)) return false;
    // The longest tenth left out: a lone hitch is not the drawing's doing.
    std::sort(window_.begin(), window_.end());
    size_t kept = window_.size() - window_.size() / 10;
    double sum = 0;
    for (size_t i = 0; i < kept; ++i)
        sum += window_[i];
    double mean = sum / static_cast<double>(kept);
    window_.clear();
    windowMs_ = 0;
    double budget = BudgetMs();
    int last = static_cast<int>(levels_.size()) - 1;
    if (mean > budget * kLong) {
        // A step up that did not hold: wait twice as long before the next one.
        if (trying_) wait_ = std::min(wait_ * 2, kLongestWait);
        trying_ = false;
        onTimeWindows_ = 0;
        if (level_ == last) return false;
        Move(+1);
        return true;
    }
    if (mean > budget * kOnTime) {
        // Neither slow nor clearly on time: no headroom to try.
        onTimeWindows_ = 0;
        return false;
    }
    trying_ = false;
    if (level_ == 0 || ++onTimeWindows_ < wait_) return false;
    Move(-1);
    trying_ = true;
    return true;
}

}  // namespace Tavrik::Engine
