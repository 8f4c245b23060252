#pragma once
// DriftTrack — a marker the scene may put on a drift area. It carries nothing and does nothing.
#include "engine/core/Core.h"

class DriftTrack : public Component {};
