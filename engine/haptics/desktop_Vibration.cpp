// A desktop has no motor to run: pulses end here.
#include "engine/haptics/Haptics.h"

void VibrateDevice(int /*milliseconds*/) {}
