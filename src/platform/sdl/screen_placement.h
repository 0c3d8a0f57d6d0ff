// Where a draw command's unit square lands on screen, in the terms SDL's copies take: a rectangle,
// a turn about its centre and a mirror.
#pragma once
#include <SDL.h>

#include "engine/core/math.h"

namespace engine {

struct ScreenPlacement {
  SDL_FRect dst{};
  double angle = 0;  // clockwise degrees about the centre of dst
  bool mirrored = false;
  bool axisAligned = false;
};

// The part [u0, u1] × [v0, v1] of the unit square (v up) under `toScreen` (screen y down).
ScreenPlacement PlaceOnScreen(const Affine2& toScreen, float u0, float v0, float u1, float v1);

}  // namespace engine
