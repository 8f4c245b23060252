#pragma once
// ExtensionMethods — small queries on engine types that the customers share.
//
//   float d = ExtensionMethods::GetPathRemainingDistance(agent);   // -1: no usable path yet
class NavAgent;

class ExtensionMethods {
public:
    // Path distance the agent still has to walk, world units; -1 while its path is being
    // searched, when the path is invalid, or when it holds no corners.
    // NOTE: the engine keeps a path's corners from its start to its end for the whole walk, so
    // summing them would give the full length however far the agent has come. The agent's own
    // remaining distance is what "still to walk" means here.
    static float GetPathRemainingDistance(const NavAgent& agent);
};
