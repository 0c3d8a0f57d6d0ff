// Whether a frame needs drawing at all. A frame whose draw list draws exactly what the last frame
// shown drew, on a platform that has nothing to finish, is neither drawn nor presented: a still
// screen then costs the game's logic only. Everything that changes what is seen (a transform, a
// sprite, an image, a text, a colour, an animator's or a particle's step, a canvas, the camera, the
// screen's size) changes the draw list, so comparing the lists catches all of them at once, without
// every field of every component having to report its changes.
#pragma once
#include "engine/render/draw_list.h"

namespace engine {

// True when both lists give the same pixels: the same size and clear colour, and the same
// commands in the same order, field by field (pictures by identity, positions exactly).
bool DrawsTheSame(const DrawList& a, const DrawList& b);

}  // namespace engine
