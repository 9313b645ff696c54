/*
 * Writes 8-bit RGBA pixels to a PNG file through stb_image_write, whose implementation is compiled
 * privately into this source, and logs the path on failure.
 */
#include "platform/Log.h"
#include "platform/backends/native/GlfwWindow.h"

#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace Tavrik::Engine::Native {

bool WritePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    // The size is computed in size_t, so large dimensions do not overflow int: 1920x1080 needs
    // 8294400 bytes. A longer buffer passes.
    if (w <= 0 || h <= 0 || rgba.size() < static_cast<size_t>(w) * static_cast<size_t>(h) * 4) {
        Log("Screenshot: no pixels to write to " + path);
        return false;
    }
    if (!stbi_write_png(path.c_str(), w, h, 4, rgba.data(), w * 4)) {
        Log("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace Tavrik::Engine::Native
