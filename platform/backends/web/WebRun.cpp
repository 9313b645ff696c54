#include "platform/backends/web/WebRun.h"

#include <GLES3/gl3.h>
#include <emscripten.h>
#include <emscripten/html5.h>
#include <emscripten/html5_webgl.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <sstream>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PreferenceStore.h"
#include "platform/backends/shared/gles/GlesRenderer.h"
#include "platform/backends/web/WebInput.h"
#include "platform/backends/web/WebServices.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawScale.h"
#include "platform/ui/RectTransform.h"

namespace Tavrik::Engine::Web {

namespace {

// clang-format off
EM_JS(void, TavrikFrameDrawn, (double frame), {
    if (Module.tavrikFrame) Module.tavrikFrame(frame);
});
// The page shows (1) or takes away (0) its message that the picture was lost.
EM_JS(void, TavrikContextLost, (int lost), {
    if (Module.tavrikContextLost) Module.tavrikContextLost(!!lost);
});
EM_JS(void, TavrikCannotDraw, (), {
    if (Module.tavrikFailed) Module.tavrikFailed("its graphics came back unusable");
});
// clang-format on

const char* PhaseName(TouchPhase p) {
    switch (p) {
        case TouchPhase::Began:
            return "Began";
        case TouchPhase::Moved:
            return "Moved";
        case TouchPhase::Stationary:
            return "Stationary";
        case TouchPhase::Ended:
            return "Ended";
        default:
            return "Cancelled";
    }
}

// What the probe reports: the scene's pixels per point in the last frame drawn.
float g_sceneRatio = 1;

float SceneRatio() {
    return g_sceneRatio;
}

// While true no game time passes; see "hold" below.
bool g_held = false;

std::map<std::string, ProbeVerb>& ProbeVerbs() {
    static std::map<std::string, ProbeVerb> verbs;
    return verbs;
}

std::string Number(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

void AddProbeVerb(const std::string& verb, ProbeVerb answer) {
    ProbeVerbs()[verb] = std::move(answer);
}

// The page's window into a running game, for its tests (Module.ccall("tavrik_probe",
// "string", ["string"], [question])). Answers are JSON:
//   "state"              {"paused", "width", "height", "sceneRatio", "bufferRatio",
//                         "deviceRatio", "safeArea": [top, right, bottom, left] in points,
//                         "touches": [{"id","x","y","phase"}]}
//   "object NAME"        {"found", "x", "y", "z"}: the world position of a scene object
//   "set-int KEY VALUE"  writes an int to the preference store, as the game would
//   "get-int KEY"        {"value"}: the int the store reads for KEY (0 when none)
//   "set-ints K1 V1 K2 V2 ..."  writes the ints in one transaction, as a purchase does:
//                        {"saved"}: whether its commit stood
//   "ui NAME"            {"found", "shown", "x", "y", "width", "height"}: the screen
//                        rectangle of a UI object in points from the canvas's top-left
//                        corner, and whether it is active in the scene
//   "hold on|off"        {"held"}: while on, no game time passes (nothing moves) and
//                        frames draw the scene as it stands at the device's own pixels
//                        per point, however slow (steady, sharp screenshots)
//   any verb added with AddProbeVerb
extern "C" EMSCRIPTEN_KEEPALIVE const char* tavrik_probe(const char* question) {
    static std::string answer;
    std::istringstream in(question ? question : "");
    std::string verb;
    in >> verb;
    Engine* engine = Engine::Current();
    std::ostringstream out;
    if (verb == "state") {
        out << "{\"paused\":" << (engine && engine->AppPaused() ? "true" : "false")
            << ",\"width\":" << Number(Input::ScreenSize().x)
            << ",\"height\":" << Number(Input::ScreenSize().y)
            << ",\"sceneRatio\":" << Number(SceneRatio())
            << ",\"bufferRatio\":" << Number(Input::ScreenDpiScale())
            << ",\"deviceRatio\":" << Number(emscripten_get_device_pixel_ratio());
        SafeAreaInsets safe = Input::SafeArea();
        out << ",\"safeArea\":[" << Number(safe.top) << "," << Number(safe.right) << ","
            << Number(safe.bottom) << "," << Number(safe.left) << "]"
            << ",\"touches\":[";
        const char* sep = "";
        for (const Touch& t : Input::Touches()) {
            out << sep << "{\"id\":" << t.fingerId << ",\"x\":" << Number(t.position.x)
                << ",\"y\":" << Number(t.position.y) << ",\"phase\":\"" << PhaseName(t.phase)
                << "\"}";
            sep = ",";
        }
        out << "]}";
    } else if (verb == "object") {
        std::string name;
        std::getline(in >> std::ws, name);
        GameObject* obj =
            engine && engine->ActiveScene() ? engine->ActiveScene()->Find(name) : nullptr;
        Vec3 p = obj ? obj->GetTransform().Position() : Vec3{};
        out << "{\"found\":" << (obj ? "true" : "false") << ",\"x\":" << Number(p.x)
            << ",\"y\":" << Number(p.y) << ",\"z\":" << Number(p.z) << "}";
    } else if (verb == "ui") {
        std::string name;
        std::getline(in >> std::ws, name);
        GameObject* obj =
            engine && engine->ActiveScene() ? engine->ActiveScene()->Find(name) : nullptr;
        RectTransform* rt = obj ? obj->GetComponent<RectTransform>() : nullptr;
        Rect r = rt ? rt->ScreenRect() : Rect{};
        float k = Input::ScreenDpiScale();
        out << "{\"found\":" << (rt ? "true" : "false")
            << ",\"shown\":" << (obj && obj->ActiveInHierarchy() ? "true" : "false")
            << ",\"x\":" << Number(r.x / k)
            << ",\"y\":" << Number((Input::ScreenSize().y - r.y - r.height) / k)
            << ",\"width\":" << Number(r.width / k) << ",\"height\":" << Number(r.height / k)
            << "}";
    } else if (verb == "set-int") {
        std::string key;
        int value = 0;
        in >> key >> value;
        Preferences().SetInt(key, value);
        out << "{\"ok\":true}";
    } else if (verb == "get-int") {
        std::string key;
        in >> key;
        out << "{\"value\":" << Preferences().GetInt(key, 0) << "}";
    } else if (verb == "set-ints") {
        PreferenceTransaction writes(Preferences());
        std::string key;
        int value = 0;
        while (in >> key >> value)
            Preferences().SetInt(key, value);
        out << "{\"saved\":" << (writes.Commit() ? "true" : "false") << "}";
    } else if (verb == "hold") {
        std::string how;
        in >> how;
        if (how == "on" || how == "off") g_held = how == "on";
        out << "{\"held\":" << (g_held ? "true" : "false") << "}";
    } else if (auto v = ProbeVerbs().find(verb); v != ProbeVerbs().end()) {
        out << v->second(in);
    } else {
        out << "{\"error\":\"unknown question\"}";
    }
    answer = out.str();
    return answer.c_str();
}

struct WebRun::Parts {
    // The scene's and the drawing buffer's pixels per point, chosen from the frame
    // times; the buffer (and so the UI) at the device's own ratio but in a run.
    DrawScale drawScale;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    WebInput input;
    Gles::Renderer renderer;
    ScreenWakeLock wakeLock;
    Engine* engine = nullptr;
    std::function<bool()> stop;
    int64_t maxFrames = -1;
    uint64_t frames = 0;
    double lastStep = 0;    // ms of the last engine step
    float lastRatio = 0;    // the device ratio the draw scale was made for
    bool warmedUp = false;  // the renderer's pipelines were built ahead (WarmUp)
    bool noWorld = false;   // the last frame's scene had no camera (the boot splash)
    // Frames laid out since the probe held the game (see Tick).
    static constexpr int kHeldLayoutFrames = 3;
    int heldFrames = 0;

    ~Parts() {
        emscripten_set_webglcontextlost_callback(WebInput::kCanvas, nullptr, EM_FALSE, nullptr);
        emscripten_set_webglcontextrestored_callback(WebInput::kCanvas, nullptr, EM_FALSE, nullptr);
        input.Uninstall();
        if (context) emscripten_webgl_destroy_context(context);
    }

    // Phones lose WebGL contexts under memory pressure or when the GPU process
    // restarts. Accepting the loss (preventing its default) lets the browser restore
    // the context; meanwhile the game is paused and not stepped, and the page says why.
    static EM_BOOL OnLost(int, const void*, void* user) {
        Parts& p = *static_cast<Parts*>(user);
        Log("Page: the WebGL context was lost; the game waits for it to come back");
        p.renderer.DropGpuResources(true);
        p.input.HandleContextLost(true);
        TavrikContextLost(1);
        return EM_TRUE;
    }

    // Every GPU resource made anew in the restored context; the game comes back on
    // its pause view, where the player resumes.
    static EM_BOOL OnRestored(int, const void*, void* user) {
        Parts& p = *static_cast<Parts*>(user);
        emscripten_webgl_make_context_current(p.context);
        if (!p.renderer.RebuildGpuResources()) {
            // Still paused; the page's message changes to the one for a page that
            // cannot draw (reload or another browser).
            Log("Page: the WebGL context came back, but the game cannot draw in it");
            TavrikCannotDraw();
            return EM_TRUE;
        }
        Log("Page: the WebGL context is back");
        p.warmedUp = false;
        p.input.HandleContextLost(false);
        TavrikContextLost(0);
        return EM_TRUE;
    }
};

WebRun::WebRun() = default;

WebRun::~WebRun() = default;

bool WebRun::Open(std::string& error) {
    parts_ = std::make_unique<Parts>();
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    attrs.majorVersion = 2;
    attrs.minorVersion = 0;
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_TRUE;
    attrs.stencil = EM_FALSE;
    // Phones draw at 2-3 device pixels per point: edges are fine without it, and the
    // fill rate it costs is better spent on frames.
    attrs.antialias = EM_FALSE;
    attrs.powerPreference = EM_WEBGL_POWER_PREFERENCE_HIGH_PERFORMANCE;
    parts_->context = emscripten_webgl_create_context(WebInput::kCanvas, &attrs);
    if (parts_->context <= 0) {
        error = "this browser offers no WebGL2";
        parts_.reset();
        return false;
    }
    emscripten_webgl_make_context_current(parts_->context);
    parts_->input.RefreshSize();
    parts_->drawScale.SetDeviceRatio(parts_->input.DevicePixelRatio());
    if (!parts_->renderer.Init()) {
        error = "WebGL2 cannot run the game's shaders here";
        parts_.reset();
        return false;
    }
    parts_->input.Install();
    emscripten_set_webglcontextlost_callback(WebInput::kCanvas, parts_.get(), EM_FALSE,
                                             &Parts::OnLost);
    emscripten_set_webglcontextrestored_callback(WebInput::kCanvas, parts_.get(), EM_FALSE,
                                                 &Parts::OnRestored);
    Log("Page: " + std::to_string(parts_->input.Width()) + "x" +
        std::to_string(parts_->input.Height()) + " pixels at " +
        std::to_string(parts_->input.PixelRatio()).substr(0, 4) + " pixels per point, " +
        parts_->renderer.ContextDescription());
    return true;
}

uint64_t WebRun::Run(Engine& engine, int64_t maxFrames, const std::function<bool()>& stop) {
    if (!parts_) return 0;
    Parts& p = *parts_;
    p.engine = &engine;
    p.stop = stop;
    p.maxFrames = maxFrames;
    p.input.AttachEngine(&engine);
    if (p.input.Paused()) engine.SetAppPaused(true);
    engine.SetInputStage([&p] { p.input.RefreshSize(); });
    engine.SetRenderStage([&p](Scene& scene) {
        if (p.lastRatio != p.input.DevicePixelRatio()) {
            // Another screen or zoom: the levels start again from its ratio.
            p.drawScale.SetDeviceRatio(p.input.DevicePixelRatio());
            p.lastRatio = p.input.DevicePixelRatio();
        }
        // The buffer's own ratio comes with the next frame's size, under a held finger
        // too (a run is steered with one held all along): Input keeps what is held
        // where it is in points across the change. The scene is drawn at its share of
        // the buffer drawn now.
        float buffer = g_held ? p.input.DevicePixelRatio() : p.drawScale.BufferRatio();
        // A screen with no world (the boot splash: a logo fading on a flat colour) is
        // drawn at 1 pixel per point and stretched by the page: its frames are what the
        // start waits for, and at a phone's 3 pixels per point a software renderer
        // spends twice as long on each. The game's views keep the ratio above.
        bool noWorld = Camera::Main(scene) == nullptr && !g_held;
        if (noWorld != p.noWorld) {
            p.noWorld = noWorld;
            Log(noWorld ? "Page: a screen with no world, drawn at 1 pixel per point"
                        : "Page: a screen with a world, drawn at " + Number(buffer) +
                              " pixels per point");
        }
        p.input.SetPixelRatioLimit(noWorld ? 1.0f : buffer);
        float sceneRatio =
            g_held ? p.input.PixelRatio() : std::min(p.drawScale.Ratio(), p.input.PixelRatio());
        p.renderer.SetSceneScale(sceneRatio / p.input.PixelRatio());
        g_sceneRatio = sceneRatio;
        p.renderer.Render(scene, p.input.Width(), p.input.Height(), p.input.PixelRatio());
    });
    p.lastStep = emscripten_get_now();
    // 0: at the browser's own frame rate (requestAnimationFrame); true: main's stack
    // stays as it is, and this call does not return.
    emscripten_set_main_loop_arg(&WebRun::Frame, this, 0, 1);
    return p.frames;
}

void WebRun::Frame(void* self) {
    static_cast<WebRun*>(self)->Tick();
}

void WebRun::Tick() {
    Parts& p = *parts_;
    Engine& engine = *p.engine;
    if (engine.QuitRequested() || (p.stop && p.stop()) ||
        (p.maxFrames >= 0 && static_cast<int64_t>(p.frames) >= p.maxFrames)) {
        engine.SetInputStage(nullptr);
        engine.SetRenderStage(nullptr);
        p.input.AttachEngine(nullptr);
        emscripten_cancel_main_loop();
        Log("runner: stopped after " + std::to_string(p.frames) + " frames");
        return;
    }
    double now = emscripten_get_now();
    if (p.input.ContextLost()) {
        // Nothing is drawn and nothing runs until the context is back; the time
        // without frames is no frame time.
        p.lastStep = now;
        return;
    }
    if (g_held) {
        // Held by the probe: no game time passes, and the time held is no frame time
        // when it is let go. A still picture has no frame budget: its first frames lay
        // the scene out again at the device's own pixels (steps of no time), the
        // others only draw it.
        p.lastStep = now;
        if (p.heldFrames >= Parts::kHeldLayoutFrames) {
            if (Scene* scene = engine.ActiveScene())
                p.renderer.Render(*scene, p.input.Width(), p.input.Height(), p.input.PixelRatio());
            return;
        }
        ++p.heldFrames;
        p.input.SetPixelRatioLimit(p.input.DevicePixelRatio());
        engine.Step(0);
        ++p.frames;
        TavrikFrameDrawn(static_cast<double>(p.frames));
        return;
    }
    p.heldFrames = 0;
    // A target below the display's rate skips browser frames; a little slack keeps a
    // 60 target from skipping every other frame of a 60 Hz display through jitter.
    int target = engine.TargetFrameRate();
    if (target > 0 && now - p.lastStep < 1000.0 / target - 4.0) return;
    float dt = static_cast<float>((now - p.lastStep) / 1000.0);
    p.drawScale.SetTargetFrameRate(target);
    // The motion the game's last frame reported: the whole buffer may go down while a
    // run goes on; the views at rest keep the UI at the device's pixels.
    bool changed = p.drawScale.SetMotion(engine.InMotion());
    if (p.drawScale.Frame(now - p.lastStep) || changed)
        Log("Page: drawn at " + Number(p.drawScale.BufferRatio()) +
            " pixels per point, the scene at " + Number(p.drawScale.Ratio()));
    p.lastStep = now;
    // The renderer's pipelines, built once the first frame is on screen, while the
    // splash shows (the world's first frame would build them otherwise, a long frame in
    // software WebGL), and first thing in the second frame: sent to the GPU at once,
    // they are built there while this thread runs the rest of the frame.
    if (!p.warmedUp && p.frames >= 1) {
        p.renderer.WarmUp();
        glFlush();
        p.warmedUp = true;
    }
    engine.Step(dt);
    ++p.frames;
    p.wakeLock.Want(engine.SleepTimeout() == -1);
    TavrikFrameDrawn(static_cast<double>(p.frames));
}

}  // namespace Tavrik::Engine::Web
