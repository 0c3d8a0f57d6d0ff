// Where a held thing may go, outlined while it is held (ShowGoals).
#include "room/goal_outlines.h"

#include <cmath>
#include <string>

#include "content/room_names.h"
#include "engine/physics/physics2d.h"
#include "engine/resources/resources.h"
#include "engine/scene/engine.h"
#include "room/cleaning_tool.h"
#include "room/item.h"
#include "state/player_options.h"

namespace game {

namespace {

using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

// Drawn with the held thing's layer, just behind it, so the goal shows over the room.
constexpr const char* kLayer = "MOVE";
constexpr int kOrder = 9;
constexpr float kMargin = 1.15f;     // an outline stands a little clear of the thing it frames
constexpr float kPulse = 0.08f;      // its size swings by this much either way
constexpr float kMinAlpha = 0.45f;   // and its strength between these
constexpr float kMaxAlpha = 0.95f;
constexpr float kEverywhere = 1e6f;  // a circle that takes in the whole room
constexpr float kBinSize = 1.3f;     // world units, for a bin with no picture of its own
constexpr float kTwoPi = 6.2831853f;

// How big a thing looks in the world: its picture at its scale.
Vec2 WorldSizeOf(const SceneObject& o, Vec2 fallback) {
  const auto* sr = o.GetComponent<engine::SpriteRenderer>();
  if (!sr || !sr->sprite) return fallback;
  const Vec3 s = o.transform().LossyScale();
  return {sr->sprite->size.x * std::abs(s.x), sr->sprite->size.y * std::abs(s.y)};
}

std::vector<engine::Collider2D*> OnLayer(engine::Engine& e, const std::string& layer) {
  engine::Physics2D& physics = e.physics();
  const uint32_t mask = physics.GetMask(layer);
  return mask == 0 ? std::vector<engine::Collider2D*>{} : physics.OverlapCircleAll({0, 0}, kEverywhere, mask);
}

}  // namespace

GoalOutlines& GoalOutlines::Begin(engine::Engine& e) {
  if (SceneObject* old = e.Find(kObjectName)) e.Destroy(old);
  SceneObject& o = e.CreateObject(kObjectName);
  return o.AddComponent<GoalOutlines>();
}

void GoalOutlines::ShowFor(Item& held) {
  if (!PlayerOptions::ShowGoals()) return;
  engine::Engine& e = held.engine();
  GoalOutlines& set = Begin(e);
  set.item = &held;
  const Vec2 size = WorldSizeOf(held.gameObject(), {1, 1});
  if (held.itemActionType == ItemActionType::dispose) {
    for (engine::Collider2D* bin : OnLayer(e, names::kTrashLayer)) set.Add(bin->gameObject().transform().Position(), WorldSizeOf(bin->gameObject(), {kBinSize, kBinSize}));
    return;
  }
  auto addIfFree = [&](const SceneObject* anchor) {
    if (anchor && anchor->ChildCount() == 0) set.Add(anchor->transform().Position(), size);
  };
  addIfFree(held.EndPosition.get());
  for (const auto& alternative : held.alternativeEndPositions) addIfFree(alternative.get());
}

void GoalOutlines::ShowFor(CleaningTool& held) {
  if (!PlayerOptions::ShowGoals()) return;
  engine::Engine& e = held.engine();
  GoalOutlines& set = Begin(e);
  set.tool = &held;
  for (engine::Collider2D* dirt : OnLayer(e, names::ToolLayer(held.ToolNo)))
    set.Add(dirt->gameObject().transform().Position(), WorldSizeOf(dirt->gameObject(), {1, 1}));
}

int GoalOutlines::CountShown(engine::Engine& e) {
  SceneObject* o = e.Find(kObjectName);
  if (!o || o->destroyPending()) return 0;
  auto* set = o->GetComponent<GoalOutlines>();
  return set ? static_cast<int>(set->outlines_.size()) : 0;
}

void GoalOutlines::Add(Vec3 at, Vec2 size) {
  SceneObject& o = engine().CreateObject("GoalOutline", &gameObject());
  o.transform().SetPosition({at.x, at.y, 0});
  auto& sr = o.AddComponent<engine::SpriteRenderer>();
  sr.sprite = engine().resources().LoadSprite(kSpritePath);
  sr.sortingLayerName = kLayer;
  sr.sortingOrder = kOrder;
  // The picture is one unit square: scaled to frame the thing.
  const Vec2 framed = size * kMargin;
  o.transform().SetLocalScale({framed.x, framed.y, 1});
  outlines_.emplace_back(&sr);
  sizes_.push_back(framed);
}

bool GoalOutlines::StillHeld() const {
  if (item) return item->bDrag;
  if (tool) return tool->bDrag;
  return false;
}

void GoalOutlines::Update() {
  if (!StillHeld()) {
    engine().Destroy(&gameObject());
    return;
  }
  age_ += engine().time.deltaTime;
  const float wave = 0.5f + 0.5f * std::sin(age_ * kTwoPi / kPulseSeconds);
  for (size_t i = 0; i < outlines_.size(); ++i) {
    engine::SpriteRenderer* sr = outlines_[i].get();
    if (!sr) continue;
    const float grow = 1 + kPulse * (2 * wave - 1);
    sr->gameObject().transform().SetLocalScale({sizes_[i].x * grow, sizes_[i].y * grow, 1});
    sr->color.a = kMinAlpha + (kMaxAlpha - kMinAlpha) * wave;
  }
}

}  // namespace game
