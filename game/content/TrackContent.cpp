// The show tracks and their money stacks.
#include "game/content/GameSceneParts.h"

TrackObjects BuildTracks(Scene& /*scene*/, const ContentKit& /*kit*/) { return {}; }
