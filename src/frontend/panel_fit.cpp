// Pop-up panels fitted to the screen's shape.
#include "frontend/panel_fit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/scene/engine.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"

namespace game {

engine::Vec2 PanelFit::FittedSize(engine::Vec2 available) const {
  const engine::Vec2 room{std::max(1.0f, available.x - 2 * margin), std::max(1.0f, available.y - 2 * margin)};
  const float h = std::min(designSize.y, room.y);
  if (h >= designSize.y) return {std::min(designSize.x, room.x), h};
  const float wanted = shortWidth > 0 ? shortWidth : designSize.x * designSize.y / h;
  return {std::min(std::max(designSize.x, wanted), room.x), h};
}

namespace {
// The size of the canvas `o` is on, as it is laid out now.
engine::Vec2 CanvasSizeOf(const engine::SceneObject& o) {
  const engine::SceneObject* root = &o;
  while (root->parent()) root = root->parent();
  return root->transform().SizeDelta();
}
}  // namespace

void CanvasShape::Check() {
  const engine::Vec2 size = CanvasSizeOf(gameObject());
  if (size.x <= 0 || size.y <= 0 || size == applied_) return;
  applied_ = size;
  if (arrange) arrange(size);
}

double CanvasShape::NextActiveTime(double now) const {
  const engine::Vec2 size = CanvasSizeOf(gameObject());
  return size.x <= 0 || size.y <= 0 || size == applied_ ? kIdle : now;
}

double PanelFit::NextActiveTime(double now) const {
  const engine::Vec2 available = CanvasSizeOf(gameObject());
  if (available.x <= 0 || available.y <= 0) return kIdle;
  if (scrolling_ && BodyTextKey() != bodyTextKey_) return now;
  return FittedSize(available) == applied_ ? kIdle : now;
}

std::string PanelFit::BodyTextKey() const {
  const engine::Text* text = scrollBody ? scrollBody->GetComponent<engine::Text>() : nullptr;
  return text ? std::to_string(text->fontSize) + "|" + text->text : std::string();
}

namespace {

// How tall `text` at `fontSize` is, broken into lines `width` wide (reference units), reckoned from
// its characters: a little more than a line of them takes in the game's fonts, so that it errs
// on the tall side.
float TextHeightFor(const std::string& text, float fontSize, float width) {
  constexpr float kAdvance = 0.6f, kWideAdvance = 1.05f, kLineHeight = 1.25f;  // of the font's size
  if (!(width > 0) || !(fontSize > 0)) return 0;
  float lines = 0, run = 0;
  auto endLine = [&] {
    lines += std::max(1.0f, std::ceil(run / width));
    run = 0;
  };
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    uint32_t code = n == 1 ? c : c & (0x7F >> n);
    for (size_t k = 1; k < n && i + k < text.size(); ++k) code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
    i += n;
    if (code == '\n') {
      endLine();
      continue;
    }
    run += fontSize * (code >= 0x2E80 ? kWideAdvance : kAdvance);  // the wide scripts' characters
  }
  endLine();
  return lines * fontSize * kLineHeight;
}

}  // namespace

void PanelFit::Fit() {
  const engine::Vec2 available = CanvasSizeOf(gameObject());
  if (available.x <= 0 || available.y <= 0) return;
  engine::Vec2 size = FittedSize(available);
  float zoom = 1;
  bool scroll = false;
  const bool fits = designSize.x <= available.x - 2 * margin && designSize.y <= available.y - 2 * margin;
  if (!fits && size.x < leastShortWidth) {
    if (scrollBody) {
      scroll = true;
    } else {
      size = designSize;
      zoom = std::min((available.x - 2 * margin) / designSize.x, (available.y - 2 * margin) / designSize.y);
    }
  }
  if (size == applied_ && zoom == zoom_ && scroll == scrolling_ && (!scroll || BodyTextKey() == bodyTextKey_)) return;
  UngrowButtons();
  if (scrollBody && applied_.x < 0) bodyDesign_ = scrollBody->transform().RectSize();  // still as designed
  Scroll(false);
  scrolling_ = scroll;
  applied_ = size;
  transform().SetSizeDelta(size);
  if (zoom != zoom_) Zoom(zoom, available);
  if (arrange) arrange(size);
  if (scroll) Scroll(true);
  if (zoom < 1) GrowButtons(available);
}

void PanelFit::Scroll(bool on) {
  engine::SceneObject* body = scrollBody.get();
  if (!body) return;
  if (!on) {
    // Back in the panel where the layout put it.
    if (!view_ || body->parent() != view_.get()) return;
    engine::SceneObject* panel = view_->parent();
    body->SetParent(panel, false);
    body->SetSiblingIndex(view_->SiblingIndex());
    engine::Transform& t = body->transform();
    t.SetAnchors(bodyPlace_.anchorMin, bodyPlace_.anchorMax);
    t.SetPivot(bodyPlace_.pivot);
    t.SetSizeDelta(bodyPlace_.size);
    t.SetAnchoredPosition(bodyPlace_.pos);
    view_->SetActive(false);
    return;
  }
  engine::SceneObject* panel = body->parent();
  if (!panel) return;
  engine::Transform& t = body->transform();
  const engine::RectData* r = t.rectData();
  if (!r) return;
  bodyPlace_ = {r->anchorMin, r->anchorMax, r->pivot, r->anchoredPosition, r->sizeDelta};
  if (!view_) {
    engine::SceneObject& view = engine().CreateUIObject("ScrollView", panel);
    // Takes the presses and drags over the whole view, and shows only what lies inside it.
    auto& back = view.AddComponent<engine::Image>();
    back.color = {1, 1, 1, 0};
    back.raycastTarget = true;
    view.AddComponent<engine::Mask>().showMaskGraphic = false;
    auto& scroll = view.AddComponent<engine::ScrollRect>();
    scroll.horizontal = false;
    view_ = engine::Ref<engine::SceneObject>(&view);
  }
  engine::SceneObject& view = *view_;
  view.SetActive(true);
  view.SetSiblingIndex(body->SiblingIndex());
  engine::Transform& vt = view.transform();
  vt.SetAnchors(r->anchorMin, r->anchorMax);
  vt.SetPivot(r->pivot);
  vt.SetSizeDelta(r->sizeDelta);
  vt.SetAnchoredPosition(r->anchoredPosition);
  const bool stretched = r->anchorMin != r->anchorMax;
  const engine::Vec2 seen = vt.RectSize();
  body->SetParent(&view, false);
  // Along the view's top, as wide as it; as tall as its text's lines at that width (or, without a
  // text, as its designed area needs), or as designed.
  float height = bodyDesign_.y;
  bodyTextKey_ = BodyTextKey();
  if (scrollHeight > 0) {
    height = scrollHeight;
  } else if (stretched && seen.x > 0) {
    const auto* text = body->GetComponent<engine::Text>();
    height = text ? TextHeightFor(text->text, text->fontSize, seen.x) : bodyDesign_.x * bodyDesign_.y / seen.x;
  }
  t.SetAnchors({0, 1}, {1, 1});
  t.SetPivot({0.5f, 1});
  t.SetSizeDelta({0, std::max(height, seen.y)});
  t.SetAnchoredPosition({0, 0});
  view.GetComponent<engine::ScrollRect>()->content = engine::Ref<engine::SceneObject>(body);
}

namespace {

struct Box {
  float x0, y0, x1, y1;
  bool Overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

Box WorldBox(const engine::Transform& t) {
  engine::Vec3 c[4];
  t.WorldCorners(c);
  return {std::min(c[0].x, c[2].x), std::min(c[0].y, c[2].y), std::max(c[0].x, c[2].x), std::max(c[0].y, c[2].y)};
}

// `box` grown `by` times about the point its rectangle's pivot is at.
Box GrownBy(const Box& box, engine::Vec2 pivot, float by) {
  const float px = box.x0 + (box.x1 - box.x0) * pivot.x, py = box.y0 + (box.y1 - box.y0) * pivot.y;
  return {px - (px - box.x0) * by, py - (py - box.y0) * by, px + (box.x1 - px) * by, py + (box.y1 - py) * by};
}

}  // namespace

void PanelFit::UngrowButtons() {
  for (const Grown& g : grown_)
    if (g.button) g.button->transform().SetSizeDelta(g.size);
  grown_.clear();
}

void PanelFit::GrowButtons(engine::Vec2 available) {
  const engine::Screen& screen = engine().screen;
  if (screen.height <= 0 || !(screen.density > 0) || !(leastButtonDp > 0)) return;
  // Reference units of the canvas per density-independent pixel, and then world units per unit.
  const float unitsPerDp = available.y / (static_cast<float>(screen.height) / screen.density);
  const Box panel = WorldBox(transform());
  const float panelUnits = transform().RectSize().y;
  if (!(panelUnits > 0) || !(panel.y1 > panel.y0)) return;
  const float worldPerUnit = (panel.y1 - panel.y0) / (panelUnits * zoom_);
  const float least = leastButtonDp * unitsPerDp * worldPerUnit;
  std::vector<engine::SceneObject*> buttons;
  std::vector<engine::SceneObject*> todo{&gameObject()};
  while (!todo.empty()) {
    engine::SceneObject* o = todo.back();
    todo.pop_back();
    for (engine::SceneObject* child : o->children()) {
      if (!child->ActiveSelf()) continue;
      const engine::RectData* r = child->transform().rectData();
      if (child->GetComponent<engine::Button>() && r && r->anchorMin == r->anchorMax) buttons.push_back(child);
      else todo.push_back(child);
    }
  }
  // How far each may grow: to the least size, or until it would run into what is beside it or out
  // of the panel.
  std::vector<float> factors;
  for (engine::SceneObject* b : buttons) {
    engine::Transform& t = b->transform();
    const Box box = WorldBox(t);
    const float across = std::min(box.x1 - box.x0, box.y1 - box.y0);
    float by = across > 0 && across < least ? least / across : 1;
    // What is beside it: the other rectangles of its parent it does not already overlap.
    std::vector<Box> beside;
    for (engine::SceneObject* s : b->parent()->children()) {
      if (s == b || !s->ActiveSelf() || !s->transform().IsRect()) continue;
      const engine::RectData* r = s->transform().rectData();
      if (r->anchorMin != r->anchorMax) continue;  // stretched over the parent: a background
      const Box other = WorldBox(s->transform());
      if (!box.Overlaps(other)) beside.push_back(other);
    }
    const engine::Vec2 pivot = t.rectData()->pivot;
    auto clear = [&](float k) {
      const Box g = GrownBy(box, pivot, k);
      if (g.x0 < panel.x0 || g.y0 < panel.y0 || g.x1 > panel.x1 || g.y1 > panel.y1) return false;
      for (const Box& o : beside)
        if (g.Overlaps(o)) return false;
      return true;
    };
    while (by > 1 && !clear(by)) by = by > 1.01f ? std::max(1.0f, by * 0.97f) : 1.0f;
    factors.push_back(by);
  }
  // Buttons of one size side by side (a column of switches, a grid of choices) grow alike, as
  // far as the one with the least room.
  std::vector<engine::Vec2> sizes;
  for (engine::SceneObject* b : buttons) sizes.push_back(b->transform().SizeDelta());
  for (size_t i = 0; i < buttons.size(); ++i) {
    float by = factors[i];
    for (size_t j = 0; j < buttons.size(); ++j)
      if (buttons[j]->parent() == buttons[i]->parent() && sizes[j] == sizes[i]) by = std::min(by, factors[j]);
    if (by <= 1) continue;
    grown_.push_back({engine::Ref<engine::SceneObject>(buttons[i]), sizes[i]});
    buttons[i]->transform().SetSizeDelta(sizes[i] * by);
  }
}

void PanelFit::Zoom(float zoom, engine::Vec2 available) {
  zoom_ = zoom;
  engine::SceneObject* popUp = gameObject().parent();
  if (!popUp) return;
  popUp->transform().SetLocalScale({zoom, zoom, 1});
  // What is stretched over the whole pop-up grows back to the whole screen.
  for (engine::SceneObject* o : popUp->children()) {
    engine::Transform& t = o->transform();
    const engine::RectData* r = t.rectData();
    if (o == &gameObject() || !r || r->anchorMin != engine::Vec2{0, 0} || r->anchorMax != engine::Vec2{1, 1}) continue;
    t.SetSizeDelta(available * (1 / zoom) - available);
  }
}

}  // namespace game
