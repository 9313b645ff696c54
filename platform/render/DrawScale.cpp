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
    sharpLevels_ = static_cast<int>(levels_.size());
    for (size_t i = 1; i < steps.size(); ++i)
        levels_.push_back({steps[i], 1.0f});
    modes_[0] = modes_[1] = Mode{};
    Restart();
    settle_ = 0;
}

double DrawScale::BudgetMs() const {
    return 1000.0 / (targetFps_ > 0 ? targetFps_ : 60);
}

int DrawScale::LastLevel() const {
    return motion_ ? static_cast<int>(levels_.size()) - 1 : sharpLevels_ - 1;
}

void DrawScale::Restart() {
    window_.clear();
    windowMs_ = 0;
    settle_ = kSettleFrames;
}

void DrawScale::Move(int by) {
    Mode& m = mode();
    m.level = std::clamp(m.level + by, 0, LastLevel());
    m.onTimeWindows = 0;
    Restart();
}

bool DrawScale::SetMotion(bool motion) {
    if (motion == motion_) return false;
    Level was = levels_[static_cast<size_t>(mode().level)];
    const Mode& other = mode();
    motion_ = motion;
    Mode& m = mode();
    if (!m.learned) {
        // Nothing learned here yet: start where the other left off, as far as allowed.
        m.level = std::min(other.level, LastLevel());
        m.learned = true;
    }
    m.trying = false;
    m.onTimeWindows = 0;
    Restart();
    return was.buffer != BufferRatio() || was.scene != Ratio();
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
    Mode& m = mode();
    m.learned = true;
    window_.push_back(ms);
    windowMs_ += ms;
    int n = static_cast<int>(window_.size());
    double budget = BudgetMs();
    // A step up whose first frames run long is undone without waiting for the window.
    bool failedTry = m.trying && n == kFewest && windowMs_ / n > budget * kLong;
    if (!failedTry && n < kWindow && (n < kFewest || windowMs_ < kWindowMs)) return false;
    // The longest tenth left out: a lone hitch is not the drawing's doing.
    std::sort(window_.begin(), window_.end());
    size_t kept = window_.size() - window_.size() / 10;
    double sum = 0;
    for (size_t i = 0; i < kept; ++i)
        sum += window_[i];
    double mean = sum / static_cast<double>(kept);
    window_.clear();
    windowMs_ = 0;
    if (mean > budget * kLong) {
        // A step up that did not hold goes back one level and waits twice as long
        // before the next; other slow frames go down a level for each doubling of
        // the time over the limit.
        int steps = 1;
        if (m.trying)
            m.wait = std::min(m.wait * 2, kLongestWait);
        else
            for (double over = mean / (budget * kLong); over >= 2 && steps < kMostSteps; over /= 2)
                ++steps;
        m.trying = false;
        m.onTimeWindows = 0;
        if (m.level >= LastLevel()) return false;
        Move(steps);
        return true;
    }
    if (mean > budget * kOnTime) {
        // Neither slow nor clearly on time: no headroom to try.
        m.onTimeWindows = 0;
        return false;
    }
    m.trying = false;
    if (m.level == 0 || ++m.onTimeWindows < m.wait) return false;
    Move(-1);
    m.trying = true;
    return true;
}

}  // namespace Tavrik::Engine
