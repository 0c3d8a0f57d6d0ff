// Comparing two frames' draw lists.
#include "engine/render/redraw.h"

namespace engine {

namespace {

bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

bool SameAffine(const Affine2& a, const Affine2& b) {
  return a.a == b.a && a.b == b.b && a.c == b.c && a.d == b.d && a.tx == b.tx && a.ty == b.ty;
}

bool SameCommand(const DrawCommand& a, const DrawCommand& b) {
  // Sprites match only as the same object, not by equal content. Sorting layer and order are left
  // out, because the order they produced is already compared index by index.
  if (a.kind != b.kind || a.sprite != b.sprite || !SameAffine(a.toScreen, b.toScreen) || !SameColor(a.color, b.color) ||
      a.clipped != b.clipped || a.fill != b.fill || a.source != b.source)
    return false;
  // Both flags are equal by now. A rectangle left in an unclipped command must not force a redraw.
  if (a.clipped && !(a.clip == b.clip)) return false;
  if (a.kind == DrawCommand::Kind::Text &&
      (a.fontSize != b.fontSize || a.align != b.align || a.bold != b.bold || a.wrap != b.wrap || a.text != b.text))
    return false;
  return true;
}

}  // namespace

bool DrawsTheSame(const DrawList& a, const DrawList& b) {
  // The counts must match before the loop, which indexes both lists by the length of `a`.
  if (a.width != b.width || a.height != b.height || !SameColor(a.clearColor, b.clearColor) || a.commands.size() != b.commands.size())
    return false;
  for (size_t i = 0; i < a.commands.size(); ++i)
    if (!SameCommand(a.commands[i], b.commands[i])) return false;
  return true;
}

}  // namespace engine
