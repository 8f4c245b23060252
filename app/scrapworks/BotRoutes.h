#pragma once
// The lot's walks for the scripted player: the way from one place to another, found on the
// scene's navigation area (the customers' walkable lot, which keeps clear of the fences, the
// robot, the kiosks and the shows) and, where that area does not reach, through the yard's
// opening and along the yard's aisles. Every place comes from the layout, so the walks follow it
// when it changes.
//
//   std::vector<glm::vec3> way = bot_routes::Route(scene, worker, destination);  // ends at destination
#include <vector>

#include <glm/vec3.hpp>

class Scene;

namespace bot_routes {

// Waypoints from `from` to `to`, the last one `to` itself.
std::vector<glm::vec3> Route(Scene& scene, glm::vec3 from, glm::vec3 to);

// Just inside the yard's opening: where the scrap hunt starts and ends.
glm::vec3 YardDoorInside();

bool InYard(glm::vec3 at);
float YardFenceZ();  // the near fence, with the opening

}  // namespace bot_routes
