#include <cstdio>

#include "platform/Engine.h"

int main() {
    Tavrik::Engine::Engine engine;
    engine.RegisterScene("Game", [](Tavrik::Engine::Scene&) {});
    engine.LoadScene("Game");
    for (int i = 0; i < 10; ++i) engine.Step(1.0f / 60.0f);
    std::puts("ok");
    return 0;
}
