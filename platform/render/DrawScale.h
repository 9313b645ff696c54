#pragma once
// Chooses how finely a frame is drawn from how long frames take, in levels: first
// the scene's picture gets coarser under a UI still drawn at the device's full
// ratio (pixels per point), half a pixel per point a step, down to 1; then, if
// frames still run long and the game is in motion (a run going on, where frames
// matter more than the sharpness of its text), the whole drawing buffer, UI
// included, in the same steps down to 1 (where a full-size pass over the screen is
// the cost: software WebGL). At rest (menus, pause, the finish views) the buffer
// keeps the device's ratio, so the UI's text stays sharp however slow the frames;
// rest and motion each keep their own level, so a run starts at the level the last
// run settled on.
//
// Frames that run long (their mean over a window well over the frame budget, the
// window's longest tenth left out so a lone hitch does not count) take it down at
// once: one level, or more for frames far over the budget. Frames on time for a
// while try one level up again; a try is undone as soon as its first few frames run
// long, and waited longer for next time. Stalls (a hidden page, a long load) are not
// frames and judge nothing. Nothing is ever drawn above the device's ratio nor
// below 1 pixel per point.
//
// The budget is the frame time the game aims for (its target frame rate; 60 frames
// per second when it sets none). A display slower than that keeps the frames a
// little long; they are judged "not on time" and the scale stays, not slow.
#include <cstddef>
#include <vector>

namespace Tavrik::Engine {

class DrawScale {
  public:
    static constexpr float kStep = 0.5f;      // pixels per point between two levels
    static constexpr int kWindow = 20;        // frames judged together, or as many
    static constexpr int kFewest = 5;         // ... but at least these, as come in
    static constexpr double kWindowMs = 500;  // ... this long (slow frames)
    static constexpr double kLong = 1.2;      // a window over budget by this much is slow
    static constexpr double kOnTime = 1.08;   // ... and one within this is on time
    static constexpr double kStallMs = 1000;  // a frame longer than this is a stall
    static constexpr int kFirstTry = 4;       // on-time windows before the first step up
    static constexpr int kLongestWait = 64;   // ... doubled after each failed try, up to this
    static constexpr int kMostSteps = 3;      // levels a window far over budget goes down

    // The device's pixels per point (values below 1 count as 1).
    explicit DrawScale(float deviceRatio = 1);

    // A new device ratio (the page moved to another screen, zoom): the levels are
    // made again and the scene starts at the new ratio.
    void SetDeviceRatio(float deviceRatio);
    // Frames per second the game aims for; 0 or less: as fast as the display allows.
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }

    // In motion (true) the whole buffer may go down; at rest (false, the start) only
    // the scene. True when the ratio changed.
    bool SetMotion(bool motion);
    bool Motion() const { return motion_; }

    // One frame that took `ms` milliseconds (from the previous frame's start).
    // True when the ratio changed.
    bool Frame(double ms);

    // Pixels per point of the drawing buffer (the UI's), between 1 and the device's.
    float BufferRatio() const { return levels_[static_cast<size_t>(mode().level)].buffer; }
    // Pixels per point at which to draw the scene: between 1 and BufferRatio().
    float Ratio() const { return levels_[static_cast<size_t>(mode().level)].scene; }
    // The scene's as a fraction of the buffer's (1: drawn straight into it).
    float Fraction() const { return Ratio() / BufferRatio(); }
    double BudgetMs() const;

  private:
    // What rest and motion each learn of the frame times.
    struct Mode {
        int level = 0;
        int onTimeWindows = 0;
        int wait = kFirstTry;  // on-time windows before the next step up
        bool trying = false;   // the last step was up, and not yet proven
        bool learned = false;  // frames were judged (or a level taken over) here
    };
    const Mode& mode() const { return modes_[motion_ ? 1 : 0]; }
    Mode& mode() { return modes_[motion_ ? 1 : 0]; }
    int LastLevel() const;
    void Move(int by);
    void Restart();

    struct Level {
        float buffer, scene;
    };
    std::vector<Level> levels_;  // the device's ratio for both first, 1 for both last
    int sharpLevels_ = 1;        // the first ones, whose buffer is at the device's ratio
    Mode modes_[2];              // at rest, in motion
    bool motion_ = false;
    int targetFps_ = 0;
    std::vector<double> window_;  // this window's frame times
    double windowMs_ = 0;         // ... and their sum
    int settle_ = 0;              // frames left before judging after a change
};

}  // namespace Tavrik::Engine
