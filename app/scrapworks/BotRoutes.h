#pragma once
// The lot's walks for the scripted player: the way from one place to another that a player who
// knows the park would drag along, round the fences, the robot's corner, the kiosks and the
// shows, so the worker never meets anything head on.
//
//   std::vector<glm::vec3> way = bot_routes::Route(worker, destination);  // ends at destination
//
// Every trip goes out of its area by the area's own way and in by the other area's way; between
// them it passes the hub south of the robot, unless the two areas are open to each other.
#include <vector>

#include <glm/vec3.hpp>

namespace bot_routes {

// Waypoints from `from` to `to`, the last one `to` itself.
std::vector<glm::vec3> Route(glm::vec3 from, glm::vec3 to);

// Just inside the yard's opening: where the scrap hunt starts and ends.
glm::vec3 YardDoorInside();

bool InYard(glm::vec3 at);
float YardFenceZ();  // the near fence, with the opening

}  // namespace bot_routes
