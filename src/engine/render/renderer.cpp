// The draw list and pointer picking.
#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/particle_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

float DrawCommand::AngleOnScreen() const { return std::atan2(toScreen.b, toScreen.a) * kRad2Deg; }

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
  const Screen& sc = engine().screen;
  float h = static_cast<float>(std::max(1, sc.height)), w = static_cast<float>(std::max(1, sc.width));
  float aspect = w / h;
  Vec3 cam = transform().Position();
  return {cam.x + (s.x / w - 0.5f) * 2 * orthographicSize * aspect, cam.y + (s.y / h - 0.5f) * 2 * orthographicSize,
          cam.z + s.z};
}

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
void Camera::OnDestroy() { engine().renderer().RemoveCamera(this); }

Affine2 Renderer::WorldToScreen() const {
  Camera* cam = MainCamera();
  float w = static_cast<float>(std::max(1, engine_.screen.width)), h = static_cast<float>(std::max(1, engine_.screen.height));
  float size = cam ? cam->orthographicSize : 5.0f;
  Vec3 c = cam ? cam->transform().Position() : Vec3{};
  float k = h / (2 * size);
  // x' = (x - cx) k + w/2, y' = h/2 - (y - cy) k
  return {k, 0, 0, -k, w / 2 - c.x * k, h / 2 + c.y * k};
}

void Renderer::LayoutCanvases() {
  Camera* cam = MainCamera();
  float size = cam ? cam->orthographicSize : 5.0f;
  Vec3 c = cam ? cam->transform().Position() : Vec3{};
  float aspect = static_cast<float>(std::max(1, engine_.screen.width)) / static_cast<float>(std::max(1, engine_.screen.height));
  float scale = 2 * size / Canvas::kReferenceHeight;
  std::erase_if(canvases_, [](const Ref<Component>& c) { return !c; });
  for (const Ref<Component>& canvas : canvases_) {
    SceneObject* root = &canvas->gameObject();
    if (root->parent() || !root->GetComponent<Canvas>()) continue;
    Transform& t = root->transform();
    t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    t.SetPivot({0.5f, 0.5f});
    t.SetSizeDelta({Canvas::kReferenceHeight * aspect, Canvas::kReferenceHeight});
    t.SetAnchoredPosition({c.x, c.y});
    t.SetLocalScale({scale, scale, 1});
  }
}

struct Renderer::Entry {
  int layer = 0;
  int order = 0;
  int seq = 0;
  DrawCommand cmd;
  SceneObject* pickObject = nullptr;  // takes pointer events
  const Graphic* graphic = nullptr;
  const Collider2D* collider = nullptr;
  bool draw = true;
};

namespace {

struct WalkState {
  int canvasLayer = 6;
  int canvasOrder = 0;
  bool inCanvas = false;
  float groupAlpha = 1;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;
};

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
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

}  // namespace

void Renderer::Walk(std::vector<Entry>& out, bool forPicking) {
  Affine2 w2s = WorldToScreen();
  float pxPerRef = static_cast<float>(engine_.screen.height) / Canvas::kReferenceHeight;
  const float orthoSize = MainCamera() ? MainCamera()->orthographicSize : 5.0f;
  int seq = 0;
  auto visit = [&](auto& self, SceneObject& o, const WalkState& parentState) -> void {
    if (!o.ActiveInHierarchy() || o.destroyPending()) return;
    const uint32_t k = o.kinds();
    if (k == 0) {
      for (SceneObject* c : o.children()) self(self, *c, parentState);
      return;
    }
    WalkState st = parentState;
    if (Canvas* cv = (k & kind::kCanvas) ? o.GetComponent<Canvas>() : nullptr; cv && cv->enabled()) {
      if (!st.inCanvas || cv->overrideSorting) {
        st.canvasLayer = SortingLayerIndex(cv->sortingLayerName);
        st.canvasOrder = cv->sortingOrder;
      }
      st.inCanvas = true;
    }
    if (CanvasGroup* g = (k & kind::kGroup) ? o.GetComponent<CanvasGroup>() : nullptr; g && g->enabled()) {
      if (g->ignoreParentGroups) {
        st.groupAlpha = g->alpha;
        st.blocksRaycasts = g->blocksRaycasts;
      } else {
        st.groupAlpha *= g->alpha;
        st.blocksRaycasts = st.blocksRaycasts && g->blocksRaycasts;
      }
    }
    Affine2 world = o.transform().WorldMatrix();
    const Transform& t = o.transform();

    if (auto* sr = (k & kind::kSprite) ? o.GetComponent<SpriteRenderer>() : nullptr) {
      Entry e;
      e.layer = SortingLayerIndex(sr->sortingLayerName);
      e.order = sr->sortingOrder;
      e.seq = seq++;
      e.draw = sr->enabled() && sr->sprite && sr->color.a > 0;
      if (sr->sprite) {
        const Sprite& s = *sr->sprite;
        float fx = sr->flipX ? -1.0f : 1.0f;
        // The unit square becomes the sprite's rectangle around its pivot, then world, then screen.
        Affine2 local{s.size.x * fx, 0, 0, s.size.y, -s.pivot.x * s.size.x * fx, -s.pivot.y * s.size.y};
        e.cmd.toScreen = w2s * world * local;
      }
      e.cmd.kind = DrawCommand::Kind::Sprite;
      e.cmd.sprite = sr->sprite;
      e.cmd.color = sr->color;
      e.cmd.source = &o;
      if (auto* col = o.GetComponent<Collider2D>(); col && col->enabled()) {
        e.pickObject = &o;
        e.collider = col;
      }
      out.push_back(std::move(e));
    } else if (auto* col = (k & kind::kCollider) ? o.GetComponent<Collider2D>() : nullptr; forPicking && col && col->enabled()) {
      Entry e;
      e.layer = SortingLayerIndex("Default");
      e.seq = seq++;
      e.draw = false;
      e.pickObject = &o;
      e.collider = col;
      out.push_back(std::move(e));
    }

    if (auto* ps = (k & kind::kParticles) ? o.GetComponent<ParticleSystem>() : nullptr; ps && ps->enabled() && !forPicking) {
      int layer = SortingLayerIndex(ps->sortingLayerName);
      for (const Particle& p : ps->particles()) {
        float f = p.lifetime > 0 ? Clamp01(p.age / p.lifetime) : 1.0f;
        float size = Lerp(ps->startSize, ps->endSize, f);
        Color c{Lerp(ps->startColor.r, ps->endColor.r, f), Lerp(ps->startColor.g, ps->endColor.g, f),
                Lerp(ps->startColor.b, ps->endColor.b, f), Lerp(ps->startColor.a, ps->endColor.a, f)};
        Entry e;
        e.layer = layer;
        e.order = ps->sortingOrder;
        e.seq = seq++;
        e.cmd.kind = DrawCommand::Kind::Sprite;
        e.cmd.sprite = ps->sprite;
        e.cmd.color = c;
        Affine2 quad = Affine2::Trs(p.position, p.rotation, {size, size}) * Affine2{1, 0, 0, 1, -0.5f, -0.5f};
        e.cmd.toScreen = w2s * quad;
        e.cmd.source = &o;
        e.draw = c.a > 0;
        out.push_back(std::move(e));
      }
    }

    if (st.inCanvas && t.IsRect()) {
      Rect lr = t.LocalRect();
      Affine2 rectMap = w2s * world * Affine2{lr.w, 0, 0, lr.h, lr.x, lr.y};
      Mask* mask = (k & kind::kMask) ? o.GetComponent<Mask>() : nullptr;
      if (auto* img = (k & kind::kImage) ? o.GetComponent<Image>() : nullptr; img && img->enabled()) {
        Entry e;
        e.layer = st.canvasLayer;
        e.order = st.canvasOrder;
        e.seq = seq++;
        e.cmd.kind = img->sprite ? DrawCommand::Kind::Sprite : DrawCommand::Kind::Rect;
        e.cmd.sprite = img->sprite;
        e.cmd.toScreen = rectMap;
        if (img->preserveAspect && img->sprite && lr.w > 0 && lr.h > 0) {
          float sa = img->sprite->size.x / std::max(1e-6f, img->sprite->size.y);
          float ra = lr.w / lr.h;
          float w = lr.w, h = lr.h;
          if (sa > ra) h = lr.w / sa; else w = lr.h * sa;
          e.cmd.toScreen = w2s * world * Affine2{w, 0, 0, h, lr.x + (lr.w - w) * 0.5f, lr.y + (lr.h - h) * 0.5f};
        }
        Color c = img->color;
        if (auto* b = (k & kind::kButton) ? o.GetComponent<Button>() : nullptr; b && b->enabled()) {
          Color tint = b->CurrentTint();
          c = {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
        }
        c.a *= st.groupAlpha;
        e.cmd.color = c;
        e.cmd.fill = img->type == Image::Type::Filled ? Clamp01(img->fillAmount) : 1.0f;
        e.cmd.clipped = st.clipped;
        e.cmd.clip = st.clip;
        e.cmd.source = &o;
        e.draw = (!mask || mask->showMaskGraphic) && c.a > 0;
        e.graphic = img;
        if (img->raycastTarget && st.blocksRaycasts) e.pickObject = &o;
        out.push_back(std::move(e));
      }
      if (auto* tx = (k & kind::kText) ? o.GetComponent<Text>() : nullptr; tx && tx->enabled()) {
        Entry e;
        e.layer = st.canvasLayer;
        e.order = st.canvasOrder;
        e.seq = seq++;
        e.cmd.kind = DrawCommand::Kind::Text;
        e.cmd.toScreen = rectMap;
        e.cmd.text = tx->text;
        Vec2 ls = world.LossyScale();
        float refScale = ls.y / (2 * orthoSize / Canvas::kReferenceHeight);
        e.cmd.fontSize = tx->fontSize * pxPerRef * refScale;
        e.cmd.align = tx->alignment;
        e.cmd.bold = tx->bold;
        e.cmd.wrap = tx->wrap;
        Color c = tx->color;
        c.a *= st.groupAlpha;
        e.cmd.color = c;
        e.cmd.clipped = st.clipped;
        e.cmd.clip = st.clip;
        e.cmd.source = &o;
        e.draw = c.a > 0 && !tx->text.empty();
        e.graphic = tx;
        if (tx->raycastTarget && st.blocksRaycasts) e.pickObject = &o;
        out.push_back(std::move(e));
      }
      if (mask && mask->enabled()) {
        Rect r = ScreenBounds(w2s, t);
        st.clip = st.clipped ? Intersect(st.clip, r) : r;
        st.clipped = true;
      }
    }
    // Children may be destroyed or re-parented by nothing here, but copy the list for safety.
    for (SceneObject* c : o.children()) self(self, *c, st);
  };
  const WalkState top{};
  engine_.ForEachRoot([&](SceneObject& root) { visit(visit, root, top); });
  std::stable_sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) {
    if (a.layer != b.layer) return a.layer < b.layer;
    if (a.order != b.order) return a.order < b.order;
    return a.seq < b.seq;
  });
}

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
  std::vector<Entry> entries;
  Walk(entries, false);
  DrawList list;
  list.width = engine_.screen.width;
  list.height = engine_.screen.height;
  if (Camera* cam = MainCamera()) list.clearColor = cam->backgroundColor;
  list.commands.reserve(entries.size());
  for (auto& e : entries) {
    if (!e.draw) continue;
    e.cmd.sortingLayer = e.layer;
    e.cmd.sortingOrder = e.order;
    list.commands.push_back(std::move(e.cmd));
  }
  return list;
}

SceneObject* Renderer::Pick(Vec2 screenPoint) {
  std::vector<Entry> entries;
  Walk(entries, true);
  Vec2 topLeft{screenPoint.x, static_cast<float>(engine_.screen.height) - screenPoint.y};
  Affine2 s2w = WorldToScreen().Inverse();
  Vec2 world = s2w.Apply(topLeft);
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    if (!it->pickObject) continue;
    if (it->collider) {
      if (it->collider->ContainsPoint(world)) return it->pickObject;
      continue;
    }
    if (it->cmd.clipped && !it->cmd.clip.Contains(topLeft)) continue;
    Vec2 unit = it->cmd.toScreen.Inverse().Apply(topLeft);
    if (unit.x >= 0 && unit.x <= 1 && unit.y >= 0 && unit.y <= 1) return it->pickObject;
  }
  return nullptr;
}

}  // namespace engine
