// What one frame draws, back to front, in screen pixels: handed to the backend, and kept by the
// headless backend so tests can look at it.
#pragma once
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/sprite.h"

namespace engine {

class SceneObject;

enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

struct DrawCommand {
  enum class Kind { Sprite, Rect, Text };
  Kind kind = Kind::Sprite;
  SpritePtr sprite;         // Sprite: the picture (nullptr draws the colour as a rectangle)
  // Maps the unit square (0..1 across, 0..1 up) of the picture to screen pixels (origin top-left,
  // y down). Its columns give the drawn width and height; a positive determinant means mirrored.
  Affine2 toScreen;
  Color color;
  bool clipped = false;
  Rect clip;                // screen pixels; here x, y is the TOP-left corner (screen y points down)
  float fill = 1;           // fraction shown from the left (progress bars)
  // Text
  std::string text;
  float fontSize = 0;       // pixels
  TextAlign align = TextAlign::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  const SceneObject* source = nullptr;
  int sortingLayer = 0;
  int sortingOrder = 0;

  Vec2 CenterOnScreen() const { return toScreen.Apply({0.5f, 0.5f}); }
  Vec2 SizeOnScreen() const {
    return {Vec2{toScreen.a, toScreen.b}.Length(), Vec2{toScreen.c, toScreen.d}.Length()};
  }
  // Clockwise degrees on screen of the picture's width edge. For a mirrored picture that edge points
  // backwards: draw it flipped horizontally and turned by this angle plus 180 degrees.
  float AngleOnScreen() const;
  bool Mirrored() const { return toScreen.Det() > 0; }
};

struct DrawList {
  int width = 0, height = 0;
  Color clearColor{0.1f, 0.1f, 0.12f, 1};
  std::vector<DrawCommand> commands;
  const DrawCommand* FindBySource(const SceneObject* o) const {
    for (const auto& c : commands)
      if (c.source == o) return &c;
    return nullptr;
  }
};

}  // namespace engine
