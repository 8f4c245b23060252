// The one place the TrueType reader's code is compiled (the build gives this file full
// optimisation, so baking the glyph atlas stays quick in debug builds).
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
