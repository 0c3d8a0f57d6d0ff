// UI elements: how each draws, buttons, images.
#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"

namespace engine {

void Image::SetNativeSize() {
  if (sprite) transform().SetSizeDelta(sprite->size * Sprite::kPixelsPerUnit);
}

void Button::Awake() {
  if (!targetGraphic) targetGraphic = gameObject().GetComponent<Image>();
}

bool Button::IsInteractable() const { return !pressCancelled && SwitchedOn(); }

bool Button::SwitchedOn() const {
  if (!interactable) return false;
  // The walk starts at the button's own object. A disabled group is passed over, and a group that
  // ignores its parents is still asked itself before it ends the walk.
  for (const SceneObject* o = &gameObject(); o; o = o->parent()) {
    if (auto* g = o->GetComponent<CanvasGroup>(); g && g->enabled()) {
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) break;
    }
  }
  return true;
}

void Button::Click() {
  if (!IsInteractable() || !IsActiveAndEnabled()) return;
  auto handlers = onClick;  // a handler may change the list
  for (auto& fn : handlers) fn();
}

Color Button::CurrentTint() const {
  if (!SwitchedOn()) return disabledColor;
  return pressed_ ? pressedColor : normalColor;
}

namespace {

// The upright box around the four corners: a square of side 100 turned by 45 degrees gives one
// about 141 wide. The extreme starting values let the first corner set all four limits.
Rect ScreenBounds(const Affine2& worldToScreen, const Transform& t) {
  Vec3 corners[4];
  t.WorldCorners(corners);
  float minx = 1e30f, miny = 1e30f, maxx = -1e30f, maxy = -1e30f;
  for (auto& c : corners) {
    Vec2 s = worldToScreen.Apply(c.xy());
    minx = std::min(minx, s.x); maxx = std::max(maxx, s.x);
    miny = std::min(miny, s.y); maxy = std::max(maxy, s.y);
  }
  return {minx, miny, maxx - minx, maxy - miny};
}

Rect Intersect(Rect a, Rect b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  // Rectangles that do not meet give a zero size, never a negative one: spans 0 to 50 and 80 to
  // 100 give x 80, width 0.
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// UI elements draw only inside a canvas, on objects with a rectangle.
bool DrawsAsUi(const Component& c, const DrawState& state) { return state.inCanvas && c.transform().IsRect(); }

// The element's rectangle: the unit square to screen pixels.
Affine2 RectToScreen(const DrawWalk& walk, const Transform& t) {
  // Read from the right: the unit square is sized and moved to the local rectangle, then taken to
  // the world, then to the screen. The world matrix is the walk's, so `t` must belong to the
  // object the walk stands on.
  Rect lr = t.LocalRect();
  return walk.worldToScreen() * walk.world() * Affine2{lr.w, 0, 0, lr.h, lr.x, lr.y};
}

}  // namespace

float Canvas::LayoutHeight(int screenHeight, float density) const {
  // A screen 720 pixels high at density 2 is 360 dp; with minHeightDp 480 the canvas gets 1080 ×
  // 360 / 480 = 810 units. The lower bounds keep a zero height or density from giving a zero
  // result or a division by zero.
  const float heightDp = static_cast<float>(std::max(1, screenHeight)) / std::max(1e-3f, density);
  if (minHeightDp <= 0 || heightDp >= minHeightDp) return kReferenceHeight;
  return kReferenceHeight * heightDp / minHeightDp;
}

void Canvas::Draw(DrawWalk& walk, DrawState& state) const {
  if (!enabled()) return;
  // A nested canvas without overrideSorting keeps the layer and order of the canvas around it.
  if (!state.inCanvas || overrideSorting) {
    state.canvasLayer = walk.SortingLayerIndex(sortingLayerName);
    state.canvasOrder = sortingOrder;
  }
  state.inCanvas = true;
}

void CanvasGroup::Draw(DrawWalk&, DrawState& state) const {
  if (!enabled()) return;
  // Ignoring the parents replaces what they gave; otherwise alphas multiply (0.5 within 0.5 gives
  // 0.25) and one blocking flag turned off above turns it off here.
  if (ignoreParentGroups) {
    state.groupAlpha = alpha;
    state.blocksRaycasts = blocksRaycasts;
  } else {
    state.groupAlpha *= alpha;
    state.blocksRaycasts = state.blocksRaycasts && blocksRaycasts;
  }
}

void Image::Draw(DrawWalk& walk, DrawState& state) const {
  if (!enabled() || !DrawsAsUi(*this, state)) return;
  const SceneObject& o = gameObject();
  // The kind bits spare a component search on objects that have no button or mask.
  const uint32_t k = o.kinds();
  const Rect lr = transform().LocalRect();
  DrawEntry& e = walk.Add();
  e.layer = state.canvasLayer;
  e.order = state.canvasOrder;
  e.cmd.kind = sprite ? DrawCommand::Kind::Sprite : DrawCommand::Kind::Rect;
  e.cmd.sprite = sprite;
  e.cmd.toScreen = RectToScreen(walk, transform());
  if (preserveAspect && sprite && lr.w > 0 && lr.h > 0) {
    // Fits the sprite inside the rectangle and centres it: a 2:1 sprite in a 100 × 100 rectangle
    // becomes 100 × 50, moved up by 25.
    float sa = sprite->size.x / std::max(1e-6f, sprite->size.y);
    float ra = lr.w / lr.h;
    float w = lr.w, h = lr.h;
    if (sa > ra) h = lr.w / sa; else w = lr.h * sa;
    e.cmd.toScreen = walk.worldToScreen() * walk.world() * Affine2{w, 0, 0, h, lr.x + (lr.w - w) * 0.5f, lr.y + (lr.h - h) * 0.5f};
  }
  Color c = color;
  if (auto* b = (k & kind::kButton) ? o.GetComponent<Button>() : nullptr; b && b->enabled()) {
    // Multiplied in at each draw, so `color` keeps the value it was set to.
    Color tint = b->CurrentTint();
    c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
  }
  c.a *= state.groupAlpha;
  e.cmd.color = c;
  e.cmd.fill = type == Type::Filled ? Clamp01(fillAmount) : 1.0f;
  e.cmd.clipped = state.clipped;
  e.cmd.clip = state.clip;
  e.cmd.source = &o;
  const Mask* mask = (k & kind::kMask) ? o.GetComponent<Mask>() : nullptr;
  // The entry is added even when nothing shows, and the pick object below does not depend on
  // `draw`: a fully transparent image can still be a raycast target.
  e.draw = (!mask || mask->showMaskGraphic) && c.a > 0;
  if (raycastTarget && state.blocksRaycasts) e.pickObject = &gameObject();
}

void Text::Draw(DrawWalk& walk, DrawState& state) const {
  if (!enabled() || !DrawsAsUi(*this, state)) return;
  DrawEntry& e = walk.Add();
  e.layer = state.canvasLayer;
  e.order = state.canvasOrder;
  e.cmd.kind = DrawCommand::Kind::Text;
  e.cmd.toScreen = RectToScreen(walk, transform());
  e.cmd.text = text;
  Vec2 ls = walk.world().LossyScale();
  // Divides the object's world scale by the world size of one reference unit. With orthographic
  // size 5.4 a unit is 10.8 / 1080 = 0.01, so a scale of 0.01 gives 1 and the font keeps its
  // nominal size.
  float refScale = ls.y / (2 * walk.orthographicSize() / kCanvasReferenceHeight);
  e.cmd.fontSize = fontSize * walk.pixelsPerReferenceUnit() * refScale;
  e.cmd.align = alignment;
  e.cmd.bold = bold;
  e.cmd.wrap = wrap;
  Color c = color;
  c.a *= state.groupAlpha;
  e.cmd.color = c;
  e.cmd.clipped = state.clipped;
  e.cmd.clip = state.clip;
  e.cmd.source = &gameObject();
  e.draw = c.a > 0 && !text.empty();
  if (raycastTarget && state.blocksRaycasts) e.pickObject = &gameObject();
}

void Text::SetText(Message message) {
  source_ = std::move(message);
  // Both strings must end up equal: Relabel takes a difference between them as a sign that `text`
  // was set by hand, and then leaves it alone.
  made_ = source_.Str();
  text = made_;
}

void Text::Relabel() {
  // Compares contents, so setting `text` to the very string the message gave does not stop it from
  // following the language.
  if (source_.empty() || text != made_) return;
  made_ = source_.Str();
  text = made_;
}

void RelabelTexts(Engine& engine) {
  engine.ForEachObject([](SceneObject& o) {
    for (Text* t : o.GetComponents<Text>()) t->Relabel();
  });
}

void Mask::Draw(DrawWalk& walk, DrawState& state) const {
  if (!enabled() || !DrawsAsUi(*this, state)) return;
  // The clip is an upright screen box, so a turned mask clips to the box around it. Nested masks
  // intersect, and an inner one can only narrow the area; `clip` is read only once `clipped` is
  // set.
  Rect r = ScreenBounds(walk.worldToScreen(), transform());
  state.clip = state.clipped ? Intersect(state.clip, r) : r;
  state.clipped = true;
}

}  // namespace engine
