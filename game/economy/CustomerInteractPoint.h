#pragma once
// CustomerInteractPoint — a marker of a place in the scene; no data, no behaviour.
#include "engine/core/Core.h"

class CustomerInteractPoint : public Component {};
