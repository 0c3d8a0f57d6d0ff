// UI elements on canvases: images, texts, buttons, groups with alpha and touch blocking, masks.
// Canvases are laid out in reference units (1920 × 1080, matched on height) in the camera's view.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/i18n.h"
#include "engine/render/draw_list.h"
#include "engine/render/drawable.h"
#include "engine/render/sprite.h"
#include "engine/scene/component.h"

namespace engine {

class Engine;

class Canvas : public Drawable {
 public:
  uint32_t KindBits() const override { return kind::kCanvas; }
  std::string_view TypeName() const override { return "Canvas"; }
  static constexpr float kReferenceHeight = kCanvasReferenceHeight;
  std::string sortingLayerName = "UI";
  int sortingOrder = 0;
  bool overrideSorting = false;  // a nested canvas with its own layer
  // A root canvas whose elements must not get physically smaller than on a screen this many
  // density-independent pixels high: on a smaller screen it is laid out in fewer reference units
  // (1080 × height / minHeightDp), so everything on it grows. 0: always 1080 units high.
  float minHeightDp = 0;
  float LayoutHeight(int screenHeight, float density) const override;
  void Draw(DrawWalk& walk, DrawState& state) const override;  // its elements' sorting
};

class Graphic : public Drawable {
 public:
  Color color = Color::White();
  bool raycastTarget = true;
};

class Image : public Graphic {
 public:
  uint32_t KindBits() const override { return kind::kImage; }
  std::string_view TypeName() const override { return "Image"; }
  SpritePtr sprite;
  enum class Type { Simple, Filled } type = Type::Simple;
  float fillAmount = 1;
  bool preserveAspect = false;
  void SetNativeSize();
  void Draw(DrawWalk& walk, DrawState& state) const override;
};

class Text : public Graphic {
 public:
  uint32_t KindBits() const override { return kind::kText; }
  Text() { raycastTarget = false; }
  std::string_view TypeName() const override { return "Text"; }
  std::string text;
  float fontSize = 40;  // reference units
  TextAlign alignment = TextAlign::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  void Draw(DrawWalk& walk, DrawState& state) const override;

  // Shows a catalogue message, and keeps it so that the text follows a change of language.
  void SetText(Message message);
  // Reads the kept message again in the current language, unless `text` was set since.
  void Relabel();

 private:
  Message source_;
  std::string made_;  // what source_ gave, to tell whether `text` was set since
};

// Relabels every text of the loaded scenes, shown or not, after a change of language.
void RelabelTexts(Engine& engine);

class CanvasGroup : public Drawable {
 public:
  uint32_t KindBits() const override { return kind::kGroup; }
  std::string_view TypeName() const override { return "CanvasGroup"; }
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;
  void Draw(DrawWalk& walk, DrawState& state) const override;  // the alpha and touch blocking below
};

class Mask : public Drawable {
 public:
  uint32_t KindBits() const override { return kind::kMask; }
  std::string_view TypeName() const override { return "Mask"; }
  bool showMaskGraphic = true;
  void Draw(DrawWalk& walk, DrawState& state) const override;  // clips the objects below
};

// A clickable element. The tint of its image follows its state.
class Button : public Component {
 public:
  uint32_t KindBits() const override { return kind::kButton; }
  std::string_view TypeName() const override { return "Button"; }
  bool interactable = true;
  std::vector<std::function<void()>> onClick;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  Image* targetGraphic = nullptr;  // defaults to the image on the same object
  // Set while a press that slid off the button is cancelled (the press animation does this, until
  // the next press): the button takes no click meanwhile but keeps its look, as it is not switched
  // off. Only `interactable` and the groups above switch a button off, and show it.
  bool pressCancelled = false;

  void AddListener(std::function<void()> fn) { onClick.push_back(std::move(fn)); }
  bool IsInteractable() const;  // switched on, and no press of it cancelled
  bool SwitchedOn() const;      // its own flag and every group above it
  void Click();                 // what a click does: the handlers, when interactable

  void Awake() override;
  void OnPointerDown(const PointerEvent&) override { pressed_ = true; }
  void OnPointerUp(const PointerEvent&) override { pressed_ = false; }
  void OnPointerClick(const PointerEvent&) override { Click(); }
  Color CurrentTint() const;

 private:
  bool pressed_ = false;
};

}  // namespace engine
