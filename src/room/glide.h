// The glide items and tools move by: every `interval` seconds the position is set to the linear
// interpolation from where it is toward the target, at a parameter that grows by `step` up to 1,
// which eases out and ends exactly on the target.
#pragma once
#include "engine/routine/routine.h"
#include "engine/scene/transform.h"

namespace game {

// Runs inside the routine that awaits it, so it dies with that routine's object.
inline engine::Routine Glide(engine::Transform& t, engine::Vec3 target, float step, float interval) {
  for (float u = 0; u < 1;) {
    u += step;
    t.SetPosition(engine::Lerp(t.Position(), target, u));
    co_await engine::Seconds(interval);
  }
}

}  // namespace game
