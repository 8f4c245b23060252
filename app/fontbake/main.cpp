// scrapworks-font-bake FONT.ttf OUT.atlas — bakes the text atlas of a font ahead of time, so the
// web page loads it instead of baking it at every start (see docs/web.md, "The font atlas").
#include <cstdio>

#include "engine/render/Render.h"
#include "engine/render/detail/FontAtlas.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: scrapworks-font-bake FONT.ttf OUT.atlas\n");
        return 2;
    }
    Font font;
    if (RenderResult r = font.LoadFile(argv[1]); !r) {
        std::fprintf(stderr, "scrapworks-font-bake: %s\n", r.error.c_str());
        return 1;
    }
    if (!font.atlas()->SaveBaked(argv[2])) {
        std::fprintf(stderr, "scrapworks-font-bake: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
