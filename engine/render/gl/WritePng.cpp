/*
 * Saves bottom-up RGBA pixels as a PNG through stb_image_write, whose function bodies this define
 * compiles here; defining it in a second source file would give duplicate symbols.
 */
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/core/Log.h"
#include "engine/render/gl/Window.h"

namespace engine {

bool WritePng(const std::string& path, const std::vector<uint8_t>& rgba, int width, int height) {
    if (width <= 0 || height <= 0 ||
        rgba.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        Log::Error("Screenshot: no picture to write to " + path);
        return false;
    }
    // GL rows run bottom to top; PNG rows top to bottom.
    stbi_flip_vertically_on_write(1);
    const int ok = stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4);
    // The flip setting is global to stb, so it is reset before the result is checked.
    stbi_flip_vertically_on_write(0);
    if (!ok) {
        Log::Error("Screenshot: cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace engine
