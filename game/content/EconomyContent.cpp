// Customers, shops, unlockable buildings and the guidance arrow.
#include "game/content/GameSceneParts.h"

void BuildEconomy(Scene& /*scene*/, const ContentKit& /*kit*/, const TrackObjects& /*tracks*/) {}
