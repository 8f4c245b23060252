#pragma once
// Internal to the engine's desktop build: the GL ES and EGL libraries are loaded when a context
// is about to be made (a window, an offscreen frame), not at the program's start, so a headless
// run that draws nothing never maps them. True once loaded; otherwise error says why.
#include <string>

bool LoadGlesLibrary(std::string& error);  // the GL ES 3.0 functions the renderer calls
bool LoadEglLibrary(std::string& error);   // the EGL functions of the offscreen context
