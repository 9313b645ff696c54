// Bakes the game font's atlas cache at build time (run under node by the web build):
//   bake-font-atlas FONT.ttf OUT.cache
// The page ships it in its data package, so a first visit draws the first frame
// without baking the distance fields in the browser (a good part of a second on a
// phone). The runtime checks the cache against the font as always: a cache made from
// another font is baked again there.
#include <cstdio>
#include <filesystem>

#include "platform/render/Font.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: bake-font-atlas FONT.ttf OUT.cache\n");
        return 2;
    }
    std::error_code ec;
    std::filesystem::remove(argv[2], ec);  // a stale one is never loaded instead
    Tavrik::Engine::Font font;
    if (!font.LoadFile(argv[1], 48, argv[2]) || font.LoadedFromCache() ||
        !std::filesystem::exists(argv[2])) {
        std::fprintf(stderr, "bake-font-atlas: could not bake %s into %s\n", argv[1], argv[2]);
        return 1;
    }
    return 0;
}
