#pragma once
// What a scene makes ahead of being built, without any object or component: sounds
// synthesised, glyphs drawn, shared meshes made, data read into caches that its
// builder then takes from. A scene registers its preparation (Engine::RegisterScene)
// beside its builder; the engine runs its steps a slice of each frame from when the
// scene is asked for (Engine::PrepareScene, or an asynchronous load of it) while
// another scene is on screen, so that the load's progress is real and building the
// scene later only assembles what is ready.
//
// Steps run in the order they were added, on the main thread between the render and
// the end of a frame. A step returns true while it has more to do (it is called again,
// in this slice while time is left, else in the next). A step must not touch any
// scene nor call into a component: the scene it prepares does not exist yet, and the
// one on screen must not notice.
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace Tavrik::Engine {

class ScenePreparation {
  public:
    using Step = std::function<bool()>;  // true: call again, there is more

    void Add(std::string name, Step step);

    size_t StepCount() const { return steps_.size(); }
    size_t StepsDone() const { return next_; }
    bool Done() const { return next_ >= steps_.size(); }
    // Steps finished over steps, 1 with none.
    float Fraction() const;

    // Runs steps until `budgetSeconds` of wall-clock time have gone, and at least one
    // call of a step, so that a slice always moves on.
    void RunFor(double budgetSeconds);
    void RunAll();

    // Wall-clock seconds spent in the steps so far, and in the one named (for timings).
    double SecondsSpent() const { return spent_; }
    double SecondsSpentIn(const std::string& step) const;

  private:
    struct Entry {
        std::string name;
        Step step;
        double seconds = 0;
    };
    bool CallNext();

    std::vector<Entry> steps_;
    size_t next_ = 0;
    double spent_ = 0;
};

}  // namespace Tavrik::Engine
