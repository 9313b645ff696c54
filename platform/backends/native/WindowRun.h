#pragma once
// The windowed run of the game: opens the window, draws every frame with the
// GLES renderer and feeds input, until the window closes, the engine quits or
// (with a frame count) that many frames have run. Called from app/.
#include <string>

namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::Engine::Native {

struct WindowRunOptions {
    int width = 540;  // window size in points, portrait like a phone
    int height = 960;
    int frames = -1;         // stop after this many frames; -1 runs until closed
    std::string screenshot;  // write the last frame here as PNG (with frames)
    bool vsync = true;
};

// Exit code for main(): 0 on a clean end, 1 when no window could open (one line
// on stderr suggests --headless), 2 when the screenshot could not be written.
int RunInWindow(Engine& engine, const WindowRunOptions& options);

// "1280x720" -> 1280, 720; false for anything else (absurd sizes too).
bool ParseWindowSize(const std::string& text, int& width, int& height);

}  // namespace Tavrik::Engine::Native
