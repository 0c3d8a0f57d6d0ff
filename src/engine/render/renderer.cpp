// The draw list and pointer picking.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"

namespace engine {

// The result runs from -180 to 180. Screen y points down, so a width edge of (0, 10), straight
// down, gives +90.
float DrawCommand::AngleOnScreen() const { return std::atan2(toScreen.b, toScreen.a) * kRad2Deg; }

// Here `s.y` counts up from the bottom. On a 1920x1080 screen with size 5 and the camera at the
// origin, (1920, 1080) gives x = 0.5 * 10 * 1.778 = 8.89 and y = 5. The camera's rotation plays no
// part, and the clamp to 1 keeps a screen without a size from dividing by zero.
Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const Screen& sc = engine().screen;
  float h = static_cast<float>(std::max(1, sc.height)), w = static_cast<float>(std::max(1, sc.width));
  float aspect = w / h;
  Vec3 cam = transform().Position();
  return {cam.x + (s.x / w - 0.5f) * 2 * orthographicSize * aspect, cam.y + (s.y / h - 0.5f) * 2 * orthographicSize,
          cam.z + s.z};
}

// Inverts ScreenToWorldPoint with the same clamp, so the two must change together; z becomes the
// offset from the camera.
Vec3 Camera::WorldToScreenPoint(Vec3 p) const {
  const Screen& sc = engine().screen;
  float h = static_cast<float>(std::max(1, sc.height)), w = static_cast<float>(std::max(1, sc.width));
  float aspect = w / h;
  Vec3 cam = transform().Position();
  return {((p.x - cam.x) / (2 * orthographicSize * aspect) + 0.5f) * w, ((p.y - cam.y) / (2 * orthographicSize) + 0.5f) * h,
          p.z - cam.z};
}

float Camera::WorldUnitsPerPixel() const {
  return 2 * orthographicSize / static_cast<float>(std::max(1, engine().screen.height));
}

Renderer::Renderer(Engine& engine) : engine_(engine) {
  for (const char* l : kDefaultLayers) layers_.emplace_back(l);
}

int Renderer::SortingLayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers_.size(); ++i)
    if (layers_[i] == name) return static_cast<int>(i);
  return 1;  // unknown layers draw with "Default"
}

// The first usable camera tagged "MainCamera" wins, otherwise the first usable one in list order.
// The result can be nullptr; callers then assume size 5 at the origin.
Camera* Renderer::MainCamera() const {
  Camera* first = nullptr;
  for (Camera* c : cameras_) {
    const SceneObject& o = c->gameObject();
    if (!o.ActiveInHierarchy() || o.destroyPending() || !c->enabled()) continue;
    if (o.tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

void Renderer::RemoveCamera(Camera* c) { cameras_.erase(std::remove(cameras_.begin(), cameras_.end(), c), cameras_.end()); }

void Camera::Awake() { engine().renderer().AddCamera(this); }
// Must undo Awake, or MainCamera would go on reading a destroyed camera.
void Camera::OnDestroy() { engine().renderer().RemoveCamera(this); }

Affine2 Renderer::WorldToScreen() const {
  Camera* cam = MainCamera();
  float w = static_cast<float>(std::max(1, engine_.screen.width)), h = static_cast<float>(std::max(1, engine_.screen.height));
  float size = cam ? cam->orthographicSize : 5.0f;
  Vec3 c = cam ? cam->transform().Position() : Vec3{};
  // Pixels per world unit: 1080 high with size 5 gives 108, so on a 1920-wide screen with the
  // camera at the origin, world (1, 2) lands at (1068, 324).
  float k = h / (2 * size);
  // x' = (x - cx) k + w/2, y' = h/2 - (y - cy) k
  return {k, 0, 0, -k, w / 2 - c.x * k, h / 2 + c.y * k};
}

// Fits each root canvas exactly over the camera's view, so it has to run again after the camera,
// its size or the screen changes.
void Renderer::LayoutCanvases() {
  Camera* cam = MainCamera();
  float size = cam ? cam->orthographicSize : 5.0f;
  Vec3 c = cam ? cam->transform().Position() : Vec3{};
  float aspect = static_cast<float>(std::max(1, engine_.screen.width)) / static_cast<float>(std::max(1, engine_.screen.height));
  // Dead references go first, because the loop dereferences every one left.
  std::erase_if(canvases_, [](const Ref<Component>& c) { return !c; });
  for (const Ref<Component>& canvas : canvases_) {
    SceneObject* root = &canvas->gameObject();
    // A canvas below another object is skipped: it already inherits its parents' placement and
    // scale.
    const Component* kindOfCanvas = root->parent() ? nullptr : root->ComponentOfKind(kind::kCanvas);
    if (!kindOfCanvas) continue;
    // Only a Drawable has a drawable's kind bit.
    const float height = static_cast<const Drawable*>(kindOfCanvas)->LayoutHeight(engine_.screen.height, engine_.screen.density);
    // Makes the layout height span the view: with size 5 and 1080 units, 10 / 1080 = 0.00926 world
    // units per reference unit.
    const float scale = 2 * size / height;
    Transform& t = root->transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta({height * aspect, height});
    t.SetAnchoredPosition({c.x, c.y});
    t.SetLocalScale({scale, scale, 1});
  }
}

int DrawWalk::SortingLayerIndex(std::string_view name) const { return renderer_.SortingLayerIndex(name); }

// Goes depth first, parents before children, then sorts the entries back to front. Build and
// PickEach share it so that what is drawn on top is also what is hit first.
void Renderer::Walk(std::vector<DrawEntry>& out, bool forPicking) {
  DrawWalk walk(*this, out, forPicking);
  walk.worldToScreen_ = WorldToScreen();
  walk.pixelsPerReference_ = static_cast<float>(engine_.screen.height) / kCanvasReferenceHeight;
  walk.orthographicSize_ = MainCamera() ? MainCamera()->orthographicSize : 5.0f;
  const Affine2& w2s = walk.worldToScreen_;
  auto visit = [&](auto& self, SceneObject& o, const DrawState& parentState) -> void {
    // Returning here drops the whole subtree, not just this object.
    if (!o.ActiveInHierarchy() || o.destroyPending()) return;
    const uint32_t k = o.kinds();
    // An object with no kind bits draws nothing and changes no state, so its world matrix and the
    // state copy are skipped.
    if (k == 0) {
      for (SceneObject* c : o.children()) self(self, *c, parentState);
      return;
    }
    // A copy, so that what the drawables change reaches this object's children but not its
    // siblings.
    DrawState st = parentState;
    // The walk holds one matrix for all objects, and visiting the children overwrites it.
    // Everything that reads it must run before the recursion below.
    walk.world_ = o.transform().WorldMatrix();

    if (auto* sr = (k & kind::kSprite) ? o.GetComponent<SpriteRenderer>() : nullptr) {
      DrawEntry& e = walk.Add();
      e.layer = SortingLayerIndex(sr->sortingLayerName);
      e.order = sr->sortingOrder;
      // The entry stays even when nothing shows, because an enabled collider on a hidden sprite
      // can still be hit.
      e.draw = sr->enabled() && sr->sprite && sr->color.a > 0;
      if (sr->sprite) {
        const Sprite& s = *sr->sprite;
        // Flipping mirrors around the pivot: a width of 2 with pivot 0.5 maps unit x 0 to 1 and
        // unit x 1 to -1.
        float fx = sr->flipX ? -1.0f : 1.0f;
        // The unit square becomes the sprite's rectangle around its pivot, then world, then screen.
        Affine2 local{s.size.x * fx, 0, 0, s.size.y, -s.pivot.x * s.size.x * fx, -s.pivot.y * s.size.y};
        e.cmd.toScreen = w2s * walk.world_ * local;
      }
      e.cmd.kind = DrawCommand::Kind::Sprite;
      e.cmd.sprite = sr->sprite;
      e.cmd.color = sr->color;
      e.cmd.source = &o;
      // The collider shares the sprite's entry and so its sorting. Without a collider the sprite
      // takes no presses, and they pass to what lies behind.
      if (auto* col = o.GetComponent<Collider2D>(); col && col->enabled()) {
        e.pickObject = &o;
        e.collider = col;
      }
    } else if (auto* col = (k & kind::kCollider) ? o.GetComponent<Collider2D>() : nullptr; forPicking && col && col->enabled()) {
      DrawEntry& e = walk.Add();
      // No sprite gives this collider a layer, so it is sorted in "Default" with order 0.
      e.layer = SortingLayerIndex("Default");
      e.draw = false;
      e.pickObject = &o;
      e.collider = col;
    }

    // The object's drawables, the first of each kind, in the order of their kind bits.
    for (uint32_t rest = k & kind::kDrawables; rest != 0; rest &= rest - 1) {
      // Isolates the lowest set bit, which the loop step then clears: 0110 yields 0010, then 0100.
      const uint32_t bit = rest & (~rest + 1);
      if (Component* c = o.ComponentOfKind(bit)) static_cast<const Drawable*>(c)->Draw(walk, st);
    }
    for (SceneObject* c : o.children()) self(self, *c, st);
  };
  const DrawState top{};
  engine_.ForEachRoot([&](SceneObject& root) { visit(visit, root, top); });
  // At equal layer and order, the entry added later lies on top, so children cover their parents.
  std::stable_sort(out.begin(), out.end(), [](const DrawEntry& a, const DrawEntry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
}

// Takes the first that applies: rectangle, collider, sprite, then bare position. The result has
// its origin at the top left, unlike that of ScreenBoundsOf.
Vec2 Renderer::ScreenCenterOf(const SceneObject& o) const {
  Affine2 w2s = WorldToScreen();
  const Transform& t = o.transform();
  if (t.IsRect() && t.RectSize().x > 0) {
    Rect r = t.LocalRect();
    return w2s.Apply(t.WorldMatrix().Apply(r.Center()));
  }
  if (auto* c = o.GetComponent<Collider2D>()) return w2s.Apply(c->WorldCenter());
  if (auto* sr = o.GetComponent<SpriteRenderer>(); sr && sr->sprite) {
    const Sprite& s = *sr->sprite;
    Vec2 centre{(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y};
    return w2s.Apply(t.WorldMatrix().Apply(centre));
  }
  return w2s.Apply(t.Position().xy());
}

DrawList Renderer::Build() {
  std::vector<DrawEntry> entries;
  Walk(entries, false);
  DrawList list;
  list.width = engine_.screen.width;
  list.height = engine_.screen.height;
  if (Camera* cam = MainCamera()) list.clearColor = cam->backgroundColor;
  list.commands.reserve(entries.size());
  for (auto& e : entries) {
    if (!e.draw) continue;
    // Copied only now, since sorting works on the entry's own layer and order.
    e.cmd.sortingLayer = e.layer;
    e.cmd.sortingOrder = e.order;
    list.commands.push_back(std::move(e.cmd));
  }
  return list;
}

SceneObject* Renderer::Pick(Vec2 screenPoint) { return PickEach({screenPoint}).front(); }

// Hit `i` answers point `i`, nullptr where nothing is hit. One walk serves all the points.
std::vector<SceneObject*> Renderer::PickEach(const std::vector<Vec2>& screenPoints) {
  std::vector<SceneObject*> hits(screenPoints.size(), nullptr);
  if (screenPoints.empty()) return hits;
  std::vector<DrawEntry> entries;
  Walk(entries, true);
  Affine2 s2w = WorldToScreen().Inverse();
  // A thin collider takes a press within a finger's width of it; what is on top still wins.
  const float pressAcross = minPressAcrossDp * engine_.screen.density * (s2w.Apply({0, 0}) - s2w.Apply({0, 1})).Length();
  for (size_t i = 0; i < screenPoints.size(); ++i) {
    // Points arrive with y up, while entries use y down: on a 1080-high screen, y 1000 becomes 80.
    const Vec2 topLeft{screenPoints[i].x, static_cast<float>(engine_.screen.height) - screenPoints[i].y};
    const Vec2 world = s2w.Apply(topLeft);
    // Backwards through a back-to-front list, so the first hit is the topmost.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
      if (!it->pickObject) continue;
      // A collider is tested by shape in world space alone; a miss must not fall through to the
      // rectangle test.
      if (it->collider) {
        if (it->collider->PressAreaContains(world, pressAcross)) {
          hits[i] = it->pickObject;
          break;
        }
        continue;
      }
      if (it->cmd.clipped && !it->cmd.clip.Contains(topLeft)) continue;
      // Mapping the press back into the unit square lets one test cover rotated, scaled and
      // mirrored rectangles.
      Vec2 unit = it->cmd.toScreen.Inverse().Apply(topLeft);
      if (unit.x >= 0 && unit.x <= 1 && unit.y >= 0 && unit.y <= 1) {
        hits[i] = it->pickObject;
        break;
      }
    }
  }
  return hits;
}

// Returns the upright box around the object, with its origin at the bottom left and y up, as Pick
// takes its points. A rotated object gets a box larger than itself.
Rect Renderer::ScreenBoundsOf(const SceneObject& o) const {
  const Affine2 w2s = WorldToScreen();
  const Transform& t = o.transform();
  const Affine2 world = t.WorldMatrix();
  std::vector<Vec2> corners;
  auto box = [&](const Affine2& m, Rect r) {
    for (Vec2 c : {Vec2{r.x, r.y}, Vec2{r.x + r.w, r.y}, Vec2{r.x, r.y + r.h}, Vec2{r.x + r.w, r.y + r.h}})
      corners.push_back(w2s.Apply(m.Apply(c)));
  };
  if (t.IsRect() && t.RectSize().x > 0 && t.RectSize().y > 0) {
    box(world, t.LocalRect());
  } else if (auto* b = dynamic_cast<const BoxCollider2D*>(o.GetComponent<Collider2D>())) {
    box(world, {b->offset.x - b->size.x / 2, b->offset.y - b->size.y / 2, b->size.x, b->size.y});
  } else if (auto* sr = o.GetComponent<SpriteRenderer>(); sr && sr->sprite) {
    const Sprite& s = *sr->sprite;
    box(world, {-s.pivot.x * s.size.x, -s.pivot.y * s.size.y, s.size.x, s.size.y});
  } else if (auto* c = o.GetComponent<Collider2D>()) {
    // A collider that is not a box, on an object without a sprite picture, yields a point of zero
    // size.
    corners.push_back(w2s.Apply(c->WorldCenter()));
  } else {
    corners.push_back(w2s.Apply(t.Position().xy()));
  }
  // Every branch above adds at least one corner, so front() is valid.
  Vec2 lo = corners.front(), hi = corners.front();
  for (Vec2 c : corners) {
    lo = {std::min(lo.x, c.x), std::min(lo.y, c.y)};
    hi = {std::max(hi.x, c.x), std::max(hi.y, c.y)};
  }
  const float h = static_cast<float>(engine_.screen.height);
  // The lower edge has the larger y while y points down: with height 1080 and corners from 100 to
  // 300, y becomes 780 and the height 200.
  return {lo.x, h - hi.y, hi.x - lo.x, hi.y - lo.y};
}

}  // namespace engine
