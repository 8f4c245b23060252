// WritePng: screenshots to disk. The image writer's code is compiled here and nowhere else.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "engine/render/Render.h"

RenderResult WritePng(const std::string& path, int widthPixels, int heightPixels, const std::uint8_t* rgbaTopDown) {
    if (widthPixels <= 0 || heightPixels <= 0 || rgbaTopDown == nullptr) {
        return RenderResult::Failure("no pixels to write to " + path);
    }
    if (stbi_write_png(path.c_str(), widthPixels, heightPixels, 4, rgbaTopDown, widthPixels * 4) == 0) {
        return RenderResult::Failure("cannot write " + path);
    }
    return {};
}
