// WritePng: screenshots to disk. The image writer's code is compiled here and nowhere else.
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <fcntl.h>

#include <cstdlib>

#include "engine/core/RegularFile.h"
#include "engine/render/Render.h"

RenderResult WritePng(const std::string& path, int widthPixels, int heightPixels, const std::uint8_t* rgbaTopDown) {
    if (widthPixels <= 0 || heightPixels <= 0 || rgbaTopDown == nullptr) {
        return RenderResult::Failure("no pixels to write to " + path);
    }
    // Encoded in memory first, then written with every write and the close checked: a disk that
    // fills up half-way is a failure, not a picture without its end.
    int size = 0;
    unsigned char* png = stbi_write_png_to_mem(rgbaTopDown, widthPixels * 4, widthPixels, heightPixels, 4, &size);
    if (png == nullptr || size <= 0) {
        std::free(png);
        return RenderResult::Failure("cannot encode " + path);
    }
    std::string error;
    const int fd = OpenRegularFile(path, O_WRONLY | O_CREAT | O_TRUNC, error);
    bool ok = fd >= 0 && WriteWhole(fd, png, static_cast<std::size_t>(size), error);
    if (fd >= 0) ok = CloseChecked(fd, error) && ok;
    std::free(png);
    if (!ok) return RenderResult::Failure("cannot write " + path + ": " + error);
    return {};
}
