// The browser's vibration (navigator.vibrate); browsers without it do nothing.
#include <emscripten/html5.h>

#include "engine/haptics/Haptics.h"

void VibrateDevice(int milliseconds) { (void)emscripten_vibrate(milliseconds); }
