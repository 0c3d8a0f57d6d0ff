// The main camera's scene object.
#include "room/messages.h"

#include "engine/scene/engine.h"

namespace game {

engine::SceneObject* MainCameraObject() {
  engine::Engine* e = engine::Engine::Current();
  return e ? e->FindWithTag("MainCamera") : nullptr;
}

}  // namespace game
