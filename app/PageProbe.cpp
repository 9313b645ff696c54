/*
 * Gives the browser page's probe two verbs, one that starts or stops a bot and one that reads
 * texts off the scene; in other builds the same function is empty. Each handler reads its
 * arguments from a stream and answers with JSON. The bot verb only swaps the shared g_bot, and the
 * input source registered beside the verbs feeds whichever bot is there.
 */
#include "app/PageProbe.h"

#ifdef __EMSCRIPTEN__
#include <cstdio>
#include <istream>
#include <memory>
#include <sstream>
#include <string>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/backends/web/WebRun.h"
#include "platform/input/Input.h"
#include "platform/ui/TextLabel.h"
#include "tools/RunnerBot.h"

namespace Tavrik::App {

namespace {

// Null while no bot plays; the input source then does nothing.
std::unique_ptr<RunnerBot> g_bot;

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        auto c = static_cast<unsigned char>(ch);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += ch;
        } else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

// The finger the bot holds (it plays with the mouse's button, which a page's own
// touches never use) is lifted when it goes.
void DropBot() {
    if (g_bot && Engine::Input::GetMouseButton(0)) Engine::Input::FeedMouseButton(0, false);
    g_bot.reset();
}

std::string Bot(std::istream& rest) {
    std::string skill;
    uint64_t seed = 1;
    rest >> skill;
    // A failed read can leave 0 in the seed, so the default is set again.
    if (!(rest >> seed)) seed = 1;
    if (skill == "off") {
        DropBot();
        return "{\"bot\":\"off\"}";
    }
    // Checked before the old bot is dropped: a mistyped skill leaves the current one playing.
    if (skill != "perfect" && skill != "human" && skill != "idle")
        return "{\"error\":\"bot perfect|human|idle|off [SEED]\"}";
    DropBot();
    g_bot = std::make_unique<RunnerBot>();
    g_bot->SetSkill(RunnerBot::SkillFromName(skill), seed);
    return "{\"bot\":" + JsonString(skill) + ",\"seed\":" + std::to_string(seed) + "}";
}

std::string Texts(std::istream& rest) {
    std::string name;
    // Takes the rest of the line, so a name may contain spaces.
    std::getline(rest >> std::ws, name);
    Engine::Engine* engine = Engine::Engine::Current();
    Engine::Scene* scene = engine ? engine->ActiveScene() : nullptr;
    std::string out = "{\"texts\":[";
    const char* sep = "";
    if (scene)
        for (Engine::TextLabel* label : scene->FindObjectsOfType<Engine::TextLabel>())
            if (label->GetGameObject().Name() == name && !label->text.empty()) {
                out += sep + JsonString(label->text);
                sep = ",";
            }
    return out + "]}";
}

}  // namespace

void AddPageProbeVerbs(Engine::Engine& engine) {
    engine.AddInputSource([] {
        if (g_bot) g_bot->Feed();
    });
    Engine::Web::AddProbeVerb("bot", Bot);
    Engine::Web::AddProbeVerb("text", Texts);
}

}  // namespace Tavrik::App

#else

namespace Tavrik::App {

void AddPageProbeVerbs(Engine::Engine&) {}

}  // namespace Tavrik::App

#endif
