// Small builders for scene layouts written in code: canvases, placed UI objects, images, texts,
// buttons wired to a component's handler, pop-ups with their animation, and input blockers.
#pragma once
#include <functional>
#include <string>

#include "engine/core/i18n.h"
#include "engine/core/math.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite.h"
#include "engine/scene/object.h"

namespace engine {
class Engine;
class SceneObject;
class Image;
class Text;
class Button;
class CanvasGroup;
}  // namespace engine

namespace scenes {

// A sprite from a picture under the assets folder, `size` in world units at scale 1 (for UI images
// only its shape matters). A picture that is not on disk is reported once and drawn as a plain
// rectangle.
engine::SpritePtr ArtSprite(const std::string& relativePath, engine::Vec2 size = {1, 1});

namespace ui {

// Where a UI object sits in its parent: anchors, pivot, offset from the anchor and size, in
// reference units.
struct Place {
  engine::Vec2 anchorMin{0.5f, 0.5f};
  engine::Vec2 anchorMax{0.5f, 0.5f};
  engine::Vec2 pivot{0.5f, 0.5f};
  engine::Vec2 pos;
  engine::Vec2 size{100, 100};
};

inline constexpr engine::Vec2 kCenter{0.5f, 0.5f};
inline constexpr engine::Vec2 kTopLeft{0, 1};
inline constexpr engine::Vec2 kTop{0.5f, 1};
inline constexpr engine::Vec2 kTopRight{1, 1};
inline constexpr engine::Vec2 kLeft{0, 0.5f};
inline constexpr engine::Vec2 kRight{1, 0.5f};
inline constexpr engine::Vec2 kBottomLeft{0, 0};
inline constexpr engine::Vec2 kBottom{0.5f, 0};
inline constexpr engine::Vec2 kBottomRight{1, 0};

// Anchored to one point of the parent; the pivot is the object's centre unless given.
inline Place At(engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size, engine::Vec2 pivot = kCenter) {
  return Place{anchor, anchor, pivot, pos, size};
}
// Covers the parent, less the insets.
Place Fill(float inset = 0);

void Apply(engine::SceneObject& o, const Place& place);

// A root canvas drawn on a sorting layer.
engine::SceneObject& MakeCanvas(engine::Engine& e, const std::string& name, const std::string& sortingLayer, int order = 0);

// Controls and text keep at least the physical size they have on a screen this many
// density-independent pixels (CSS pixels in a browser) high: on a phone, a reference unit is half
// such a pixel, so a 100-unit button is a 50 px touch target and 30-unit text is 15 px high.
inline constexpr float kComfortableHeightDp = 540;
// A finger's width: the least a thin item takes presses across, in density-independent pixels.
inline constexpr float kFingerDp = 48;
// A canvas of controls or text, which grows on a physically small screen (see above).
engine::SceneObject& MakeControlCanvas(engine::Engine& e, const std::string& name, const std::string& sortingLayer, int order = 0);
engine::SceneObject& Node(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place);
engine::Image& AddImage(engine::SceneObject& o, engine::SpritePtr sprite, engine::Color color = engine::Color::White(),
                        bool raycastTarget = true);
engine::SceneObject& ImageNode(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                               engine::SpritePtr sprite, engine::Color color = engine::Color::White(), bool raycastTarget = false);
engine::Text& Label(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                    const std::string& text, float fontSize, engine::Color color = engine::Color::Rgba8(60, 40, 90),
                    engine::TextAlign align = engine::TextAlign::MiddleCenter, bool bold = true);
// A label of a catalogue message (Tr("Play")): it follows the player's language.
engine::Text& Label(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                    const engine::Message& text, float fontSize, engine::Color color = engine::Color::Rgba8(60, 40, 90),
                    engine::TextAlign align = engine::TextAlign::MiddleCenter, bool bold = true);

// Body text (a message, the help, a note): a label that grows with the LargeText option.
engine::Text& BodyLabel(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                        const std::string& text, float fontSize, engine::Color color,
                        engine::TextAlign align = engine::TextAlign::MiddleCenter, bool bold = false);
engine::Text& BodyLabel(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                        const engine::Message& text, float fontSize, engine::Color color,
                        engine::TextAlign align = engine::TextAlign::MiddleCenter, bool bold = false);

// A button: its picture, the press animation and the click handler.
engine::Button& MakeButton(engine::Engine& e, engine::SceneObject& parent, const std::string& name, const Place& place,
                           engine::SpritePtr sprite, std::function<void()> onClick);

// A click handler that calls `method` on `target` while it lives.
template <class T>
std::function<void()> Call(T& target, void (T::*method)()) {
  return [ref = engine::Ref<T>(&target), method] {
    if (T* t = ref.get()) (t->*method)();
  };
}

// A pop-up: inactive, covering its parent, with its animation, a dimmed full-screen background that
// takes every touch under the panel, and "AnimationHolder" with the panel picture.
struct PopUp {
  engine::SceneObject* root = nullptr;
  engine::SceneObject* holder = nullptr;  // AnimationHolder: what the open animation grows
};
PopUp MakePopUp(engine::Engine& e, engine::SceneObject& parent, const std::string& name, engine::Vec2 panelSize,
                engine::SpritePtr panel);

// A full-screen input blocker: an invisible image and a group that lets touches through until told
// otherwise.
engine::CanvasGroup& MakeBlocker(engine::Engine& e, engine::SceneObject& parent, const std::string& name);

}  // namespace ui
}  // namespace scenes
