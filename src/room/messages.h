// Messages by name that must find a receiver: the engine's error line when none does.
#pragma once
#include <string>

#include "engine/core/log.h"
#include "engine/scene/scene_object.h"

namespace game {

inline void SendRequired(engine::SceneObject* target, const std::string& method, const engine::CallArg& arg = {}) {
  if (!target || target->SendMessage(method, arg) == 0) engine::Log::Error("SendMessage " + method + " has no receiver!");
}

// The main camera's scene object, which carries the room controller, the timer and the tutorial.
engine::SceneObject* MainCameraObject();

}  // namespace game
