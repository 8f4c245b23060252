#pragma once
// Context — what lives across scene loads: the clock, the random generator, the log, and the
// platform services the runner plugs in (the saved store, input, sound, haptics, the scene
// manager).
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"

class AnalyticsSink;
class Audio;
class Haptics;
class Input;
class KeyValueStore;
class SceneManager;
class SocialSink;

struct Context {
    Time time;
    Random random;
    Log log;
    KeyValueStore* store = nullptr;        // set by the runner
    Input* input = nullptr;                // set by the runner
    SceneManager* sceneManager = nullptr;  // set by the scene manager
    AnalyticsSink* analytics = nullptr;    // set by the runner
    SocialSink* social = nullptr;          // set by the runner
    Audio* audio = nullptr;                // set by the runner; none: no sound
    Haptics* haptics = nullptr;            // set by the runner; none: no vibration
};
