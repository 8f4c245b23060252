// The car robot and the car catalogue.
#include "game/content/GameSceneParts.h"

void BuildGarage(Scene& /*scene*/, const ContentKit& /*kit*/) {}
