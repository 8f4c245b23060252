#pragma once
// The engine core: scene objects, components, the scene and its frame, weak handles, time,
// random numbers and the log. Include this one header.
//
//   Object        identifier shared by objects and components (fixed ids for saved objects)
//   Ref<T>        weak handle; reads as none once its object is gone
//   Transform     local / world pose, parents and children, directions
//   GameObject    name, tag, active flags, transform, components
//   Component     lifecycle: Awake, OnEnable, Start, Update, LateUpdate, OnDisable, OnDestroy,
//                 OnTriggerEnter / OnTriggerExit
//   Scene         owns objects, runs the frame, clones templates, removes destroyed objects
//   SceneManager  scenes by index, replaced at the end of a frame
//   Context       what lives across scenes: Time, Random, Log, store, input
#include "engine/core/Component.h"
#include "engine/core/Context.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
