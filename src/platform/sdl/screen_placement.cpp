// The placement of a part of a command's unit square on screen.
#include "platform/sdl/screen_placement.h"

#include <cmath>

namespace engine {

namespace {
constexpr double kAxisTolerance = 0.01;  // degrees
}  // namespace

ScreenPlacement PlaceOnScreen(const Affine2& m, float u0, float v0, float u1, float v1) {
  ScreenPlacement p;
  Vec2 centre = m.Apply({(u0 + u1) * 0.5f, (v0 + v1) * 0.5f});
  float w = std::hypot(m.a, m.b) * (u1 - u0);
  float h = std::hypot(m.c, m.d) * (v1 - v0);
  p.dst = {centre.x - w * 0.5f, centre.y - h * 0.5f, w, h};
  p.mirrored = m.Det() > 0;
  // The angle of the width column; a mirrored picture's width column points the other way, and
  // SDL flips before it turns, so its turn is half a circle less.
  double angle = std::atan2(m.b, m.a) * kRad2Deg + (p.mirrored ? 180.0 : 0.0);
  angle = std::remainder(angle, 360.0);
  p.angle = angle;
  p.axisAligned = std::fabs(angle) < kAxisTolerance;
  return p;
}

}  // namespace engine
