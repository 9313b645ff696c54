#pragma once
// Checks that a JSON text (already known to parse) asks for no more than the game
// will hold: no list longer than `maxListLength`, no object naming a field twice (the
// JSON library keeps one of them silently), no nesting deeper than 64. Returns an
// empty string when it is fine, else "line N: <reason>" with long tokens cut.
#include <cstddef>
#include <string>

namespace Tavrik::Engine {

std::string CheckJsonShape(const std::string& text, size_t maxListLength);

}  // namespace Tavrik::Engine
