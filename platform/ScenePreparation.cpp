/*
 * Works through a list of steps with one cursor, next_, which moves on when a step returns false;
 * RunFor and RunAll both go through CallNext, which also does the timing.
 */
#include "platform/ScenePreparation.h"

#include <chrono>

namespace Tavrik::Engine {

namespace {
using Clock = std::chrono::steady_clock;

double Since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}
}  // namespace

void ScenePreparation::Add(std::string name, Step step) {
    if (step) steps_.push_back({std::move(name), std::move(step)});
}

float ScenePreparation::Fraction() const {
    if (steps_.empty()) return 1.0f;
    return static_cast<float>(next_) / static_cast<float>(steps_.size());
}

bool ScenePreparation::CallNext() {
    if (Done()) return false;
    Entry& e = steps_[next_];
    Clock::time_point began = Clock::now();
    bool more = e.step();
    double took = Since(began);
    e.seconds += took;
    spent_ += took;
    if (!more) ++next_;
    return true;
}

// The budget is looked at between calls, not within one, so the last call can overrun it: with
// 0.004 s and calls of 0.003 s each, two run and take 0.006 s.
void ScenePreparation::RunFor(double budgetSeconds) {
    Clock::time_point began = Clock::now();
    do {
        if (!CallNext()) return;
    } while (Since(began) < budgetSeconds);
}

void ScenePreparation::RunAll() {
    while (CallNext()) {
    }
}

double ScenePreparation::SecondsSpentIn(const std::string& step) const {
    double s = 0;
    for (const Entry& e : steps_)
        if (e.name == step) s += e.seconds;
    return s;
}

}  // namespace Tavrik::Engine
