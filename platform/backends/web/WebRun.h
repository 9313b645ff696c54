#pragma once
// The game's run in a browser page: a WebGL2 context on the page's #canvas, the GLES
// renderer drawing every frame, input from the page (WebInput), and the browser's
// frame callback (requestAnimationFrame, through emscripten's main loop) stepping the
// engine with the real frame time, at most at the engine's target frame rate.
// The page's Module.tavrikFrame(n), when present, hears of every frame drawn.
// app/ opens it when choosing backends, then runs it; Run hands the thread back to
// the browser and frames go on until the engine quits.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::Engine::Web {

// A question of its own for the page's probe (tavrik_probe), from the program above
// the engine: `answer` reads the rest of the question from `rest` and returns its
// JSON answer. The probe's own verbs come first; a later verb of the same name
// replaces an earlier one.
using ProbeVerb = std::function<std::string(std::istream& rest)>;
void AddProbeVerb(const std::string& verb, ProbeVerb answer);

class WebRun {
  public:
    WebRun();
    ~WebRun();
    WebRun(const WebRun&) = delete;
    WebRun& operator=(const WebRun&) = delete;

    // Makes the WebGL2 context and the renderer; false with the reason in `error`
    // (the page then shows its message that WebGL2 is missing).
    bool Open(std::string& error);

    // Starts the frames (the browser's main loop) and does not come back while they
    // run; the objects it uses must outlive it (they do: main's stack stays).
    // `maxFrames` (negative: no limit) and `stop` end the frames as in a window.
    uint64_t Run(Engine& engine, int64_t maxFrames, const std::function<bool()>& stop);

  private:
    struct Parts;
    static void Frame(void* self);
    void Tick();

    std::unique_ptr<Parts> parts_;
};

}  // namespace Tavrik::Engine::Web
