#pragma once
// CustomerPoint1 — a marker of a place in the scene; no data, no behaviour.
#include "engine/core/Core.h"

class CustomerPoint1 : public Component {};
