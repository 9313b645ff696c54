#pragma once
// The program's own questions for the page's probe (the browser build only; see
// tavrik_probe in platform/backends/web/WebRun.cpp), for the page's tests and its
// screenshot tool:
//   "bot perfect|human|idle [SEED]"  a bot plays from the next frame on, as --bot
//                        --bot-skill does, through the same input (one at a time: a
//                        new one takes over from the last, whose finger is lifted):
//                        {"bot": skill, "seed": N}
//   "bot off"            the bot's finger lifted, no bot: {"bot": "off"}
//   "text NAME"          {"texts": [...]}: the texts of the active objects called NAME
//                        that show one (a pop-up, a counter, a view's line)
namespace Tavrik::Engine {
class Engine;
}

namespace Tavrik::App {

// The bot's input source goes to `engine` at once; the verbs last the program's run.
void AddPageProbeVerbs(Engine::Engine& engine);  // does nothing outside a page

}  // namespace Tavrik::App
