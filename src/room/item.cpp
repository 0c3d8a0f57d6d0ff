// What an item does with the player's taps and drags, how it finishes its task (turn, snap, swap,
// fade) and reports it, and the holder bookkeeping that keeps drawers shut until they are filled.
#include "room/item.h"

#include "content/item_key.h"
#include "content/room_names.h"
#include "engine/core/bit_cast.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "frontend/menu_manager.h"
#include "room/cleaning_tool.h"
#include "room/glow.h"
#include "room/goal_outlines.h"
#include "room/hand.h"
#include "room/messages.h"
#include "room/room_scene.h"
#include "room/room_sounds.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"

namespace game {

using engine::SceneObject;
using engine::Vec3;

namespace {

// The glide grows its parameter by the float just below 0.1: ten steps add up to exactly 1.
constexpr float kGlideStep = engine::BitCast<float>(0x3DCCCCCCu);
// Both glides wait this long after each step, so the ten steps of SnapToPosition or MoveBack take
// about 0.2 s.
constexpr float kGlideInterval = 0.02f;
constexpr float kFadeInterval = 0.05f;
// A finished item keeps Item::bCleaning set this long, so the timer does not end the level under it.
constexpr float kSettleSeconds = 0.5f;
constexpr float kRotateDelay = 0.05f;
constexpr float kRotateTime = 0.2f;
// Bounds the turn at 1000 passes, so a frame time stuck at or near zero cannot keep the routine
// looping for ever.
constexpr int kMaxTurnFrames = 999;
constexpr float kTrashFadeTime = 0.2f;
constexpr float kEraseFadeTime = 1.0f;
constexpr float kCleanDelay = 0.3f;
constexpr float kCleanFadeTime = 1.0f;

constexpr int kDragSortingOrder = 10;
constexpr const char* kDragSortingLayer = "MOVE";
constexpr const char* kRestSortingLayer = "Default";
constexpr const char* kGlowObject = "GLOW";

// The +1 stands for the task now being finished, so this has to be asked before ReportTask. With 7
// of 8 tasks counted, 7 + 1 == 8 and the eighth is the last.
bool IsLastTask() { return GameData::CompletedTasks + 1 == GameData::TotalTasks; }

std::string TemplatePath(const std::string& name) { return ItemTemplatePath(RoomScene::selectedRoom, name); }

// A missing camera object or receiver ends in a logged error, not a crash; the item's own routine
// carries on either way.
void ReportTask(Vec3 position) { SendRequired(MainCameraObject(), "TaskCompleted", position); }

// What is left of a finished item (or of its replacement) no longer takes input.
void MakeInert(SceneObject& o) {
  if (auto* c = o.GetComponent<engine::Collider2D>()) c->SetEnabled(false);
  if (auto* i = o.GetComponent<Item>()) i->SetEnabled(false);
}

// Looked up by name at each call, and null when the scene has no such object or it carries no
// Glow. Callers have to check.
Glow* FindGlow(const engine::Engine& e) {
  SceneObject* o = e.Find(kGlowObject);
  return o ? o->GetComponent<Glow>() : nullptr;
}

}  // namespace

Item::Statics Item::statics;

const engine::CallTable<Item> Item::calls = {
    {"FadeOut_CleaningTool", &Item::FadeOut_CleaningTool},
};

engine::SpriteRenderer* Item::Sprite() const { return gameObject().GetComponent<engine::SpriteRenderer>(); }
engine::Collider2D* Item::Collider() const { return gameObject().GetComponent<engine::Collider2D>(); }

void Item::SetUp(const std::string& name, const ItemData& data, SceneObject& anchor, SceneObject* goal,
                 const std::function<SceneObject*(const std::string&)>& anchorNamed) {
  SceneObject& object = gameObject();
  anchor.transform().SetLocalScale({1, 1, 1});
  object.transform().SetLocalPosition({0, 0, 0});
  object.transform().SetLocalScale({data.SCALE.x, data.SCALE.y, 1});
  object.transform().Rotate(static_cast<float>(data.START_ROT));

  itemActionType = data.ACTION;
  startRotation = static_cast<float>(data.START_ROT);
  endRotation = data.ResolvedEndRotation();
  endScaleFactor = data.END_SCALE_FACTOR;
  object.name = name;
  itemHolder = data.ITEM_HOLDER;
  destroyWithItemHolder = data.DESTROY_WITH_I_H;
  DepnedentItemsList = data.ITEMS_LIST;
  // Read after the item sits at its anchor's centre, as this is the world point MoveBack returns
  // to. A dirt's anchor is shifted further down, after this reading, which does no harm because a
  // `clean` item is never draggable.
  StartPosition = object.transform().Position();

  if (HasGoal(data.ACTION)) {
    EndPosition = goal;
    if (!data.END_POS_ANCHOR2.empty()) {
      alternativeEndPositions.clear();
      for (const std::string& alt : SplitList(data.END_POS_ANCHOR2, true)) {
        // A missing alternative is dropped; the item keeps its main goal and the others.
        if (SceneObject* altAnchor = anchorNamed(alt)) alternativeEndPositions.emplace_back(altAnchor);
      }
    }
    alternativePrefabsName = data.PREFAB2;
  }

  if (data.ACTION == ItemActionType::clean) {
    Vec3 p = anchor.transform().Position();
    p.z += kCleanAnchorZStep;
    anchor.transform().SetPosition(p);
  }
}

void Item::Start() {
  bCleaning = false;
  // The order is kept here because Hold overwrites it; RestoreSorting puts it back.
  if (auto* sr = Sprite()) sortingOrder = sr->sortingOrder;
}

void Item::Update() {
  // Once time is up, HoldAt, OnDrag and Drop all return early, so this is what ends a drag caught
  // in the middle. With bDrag cleared, the finger's later release finds nothing to drop.
  if (GameData::bOutOfTime && bDrag) {
    StartRoutine("MoveBack", MoveBack());
    bDrag = false;
  }
}

// The update acts only when time runs out during a drag.
double Item::NextActiveTime(double now) const { return GameData::bOutOfTime && bDrag ? now : kIdle; }

bool Item::InputRefused(bool forTap) const {
  // These two refusals hold for taps and drags alike; `forTap` eases only the time check below.
  if (IsFinished() || !RoomScene::InputOpen()) return true;
  // During the tutorial a tap is let through even after time is up.
  return GameData::bOutOfTime && !(forTap && Tutorial::InProgress());
}

bool Item::IsTutorialTapTarget() const {
  const SceneObject* target = Tutorial::Instance ? Tutorial::Instance->TapTarget() : nullptr;
  // Matched by name, not by pointer, so it is the name given in SetUp that has to agree with the
  // tutorial's target.
  return target && target->name == gameObject().name;
}

bool Item::IsTutorialDragTarget() const {
  const SceneObject* target = Tutorial::Instance ? Tutorial::Instance->DragTarget() : nullptr;
  return target && target->name == gameObject().name;
}

bool Item::TakesTap() const {
  if (InputRefused(true)) return false;
  // Outside the tutorial every action passes here, even those a tap does nothing for; TapActs is
  // the narrower question.
  return !Tutorial::InProgress() ||
         (Tutorial::TutorialPhase == TutorialStep::WaitTap && itemActionType == ItemActionType::changeSprite && IsTutorialTapTarget());
}

// MayLift judges the moment (time, tutorial, hand, glide back) and IsDraggable the kind of item.
// They stay apart because OnBeginDrag acts between the two.
bool Item::TakesDrag() const { return MayLift() && IsDraggable(); }

bool Item::TapActs() const {
  if (!TakesTap()) return false;
  if (Tutorial::InProgress()) return true;  // only the tap step's item takes one then
  return itemActionType == ItemActionType::rotate || itemActionType == ItemActionType::changeSprite ||
         itemActionType == ItemActionType::eraseSprite;
}

bool Item::IsDraggable() const {
  return itemActionType == ItemActionType::move || itemActionType == ItemActionType::moveAndChangeSprite ||
         itemActionType == ItemActionType::dispose;
}

std::optional<Vec3> Item::PointerWorld() const {
  engine::Camera* cam = engine().renderer().MainCamera();
  if (!cam) return std::nullopt;
  // Reads the members x and y, so a caller must store the screen point there first.
  return cam->ScreenToWorldPoint({x, y, kDragDepth});
}

// ---- taps ----

void Item::OnPointerClick(const engine::PointerEvent& e) {
  // While something is held, a tap is where it goes: it never also means what it means here.
  if (Hand* hand = Hand::Of(engine()); hand && hand->Holding()) {
    hand->Tap(e.position, &gameObject());
    return;
  }
  // With Tap to place, a tap lifts what a drag would carry; every other tap keeps its meaning.
  if (PlayerOptions::TapToPlace() && IsDraggable()) {
    // The lift goes through the gates of a drag, not TakesTap, so a tap after time is up lifts
    // nothing. A refused lift also ends the tap here.
    if (Hand* hand = Hand::Of(engine())) hand->Lift(*this);
    return;
  }
  if (!TakesTap()) return;
  if (Tutorial::InProgress()) {
    // TakesTap has let through only the tap step's own changeSprite item, so the phase can move on
    // and the swap be called without looking at the action again.
    Tutorial::TutorialPhase = TutorialStep::Tapped;
    ChangeSprite();
    PlayToolClick();
    return;
  }
  switch (itemActionType) {
    case ItemActionType::rotate:
      Rotate();
      // Rotate has no refusal to voice, so the click is played here. ChangeSprite and EraseSprite
      // choose between click and error sound themselves.
      PlayToolClick();
      break;
    case ItemActionType::changeSprite: ChangeSprite(); break;
    case ItemActionType::eraseSprite: EraseSprite(); break;
    default: break;
  }
}

void Item::Rotate() {
  // A second call starts no second turn, whether or not the first routine has already marked the
  // task completed.
  if (bRotated) return;
  bRotated = true;
  StartRoutine(RotateSprite(kRotateDelay, kRotateTime));
}

engine::Routine Item::RotateSprite(float waitTime, float rotateTime) {
  bTaskCompleted = true;
  RoomScene::bTaskAnim = true;
  bCleaning = true;
  SetGlow();
  // Decided as the animation starts, while the task is still uncounted; after the report the
  // comparison in IsLastTask would no longer fit.
  if (IsLastTask()) RoomScene::bPause = true;
  co_await engine::Seconds(waitTime);

  const engine::ZRotation from = engine::ZRotation::FromDegrees(startRotation);
  const engine::ZRotation to = engine::ZRotation::FromDegrees(endRotation);
  float t = 0;
  // t is tested before it grows, so the last pass works with t above 1. With 0.05 s frames and a
  // 0.2 s turn, t goes 0.25, 0.5, 0.75, 1, 1.25: five passes, and Nlerp has to cope with the last
  // value.
  for (int i = 0; i <= kMaxTurnFrames && t <= 1;) {
    ++i;
    t += engine().time.deltaTime / rotateTime;
    co_await engine::EndOfFrame();
    transform().SetRotation(engine::Nlerp(from, to, t).Degrees());
  }

  ReportTask(transform().Position());
  MakeInert(gameObject());
  ReleaseGlow();
  // Shorter than a particle trail's flight and landing wait (about 0.5 + 0.3 s). A trail sent off
  // by the report therefore finds Item::bCleaning already false when it recomputes
  // RoomScene::bTaskAnim, unless another item has set it meanwhile.
  co_await engine::Seconds(kSettleSeconds);
  bCleaning = false;
}

bool Item::HolderMayClose() const {
  // Has to pick the same test that ChangeSprite and EraseSprite apply themselves; otherwise a
  // caller asking ahead would get another answer than the tap.
  return itemActionType == ItemActionType::changeSprite ? DependentsContained() : DependentsAreChildren();
}

// Settling parents the item or its replacement to the goal, and that child is what marks the goal
// as taken. A null anchor counts as not free.
bool Item::GoalFree(const SceneObject* anchor) { return anchor && anchor->ChildCount() == 0; }

SceneObject* Item::FreeGoal() const {
  if (GoalFree(EndPosition.get())) return EndPosition.get();
  for (const auto& alternative : alternativeEndPositions)
    if (GoalFree(alternative.get())) return alternative.get();
  return nullptr;
}

bool Item::HolderPresent() const { return itemHolder.empty() || engine().Find(itemHolder) != nullptr; }

bool Item::DependentsContained() const {
  // EnterHolder appends each settled item as its changed name plus ";", so the entries listed here
  // must be changed names. The added ";" keeps an entry "cup" from matching "cups;". An empty list
  // passes.
  for (const std::string& entry : SplitList(DepnedentItemsList, true))
    if (ContainingItemsList.find(entry + ";") == std::string::npos) return false;
  return true;
}

bool Item::DependentsAreChildren() const {
  for (const std::string& entry : SplitList(DepnedentItemsList, true)) {
    bool found = false;
    for (SceneObject* c : gameObject().children())
      if (c->name == entry && !c->destroyPending()) found = true;
    if (!found) return false;
  }
  return true;
}

void Item::ChangeSprite() {
  if (!DependentsContained()) {
    PlayError();
    return;
  }
  // Without a goal or a changed look there is nothing to swap to; refuse rather than report a
  // task that left nothing behind (the missing template is logged by the engine).
  SceneObject* goal = EndPosition.get();
  // Created before any flag is set or the task reported, so a failure here can still be refused
  // with nothing to undo.
  SceneObject* changed = goal ? engine().Instantiate(TemplatePath(ChangedName(gameObject().name))) : nullptr;
  if (!changed) {
    PlayError();
    return;
  }
  if (IsLastTask()) RoomScene::bPause = true;

  // The anchor's own scale would multiply into the replacement's, so it is set to one first.
  goal->transform().SetLocalScale(Vec3::One());
  changed->SetParent(goal, false);
  changed->transform().SetLocalPosition({});
  // The replacement takes the item's present scale times the factor: 0.8 with a factor of 1.5
  // gives 1.2.
  const Vec3 scaled = transform().LocalScale() * endScaleFactor;
  transform().SetLocalScale(scaled);
  changed->transform().SetLocalScale(scaled);
  changed->transform().Rotate(endRotation);
  // The replacement may bring its own collider and Item, which would otherwise take taps as a
  // fresh task.
  MakeInert(*changed);

  bTaskCompleted = true;
  RoomScene::bTaskAnim = true;
  ReportTask(transform().Position());
  PlayToolClick();
  StartRoutine("CiscenjeJeUToku", CiscenjeJeUToku());
  // Only hidden for now: CiscenjeJeUToku still has to clear bCleaning, and it destroys the item
  // after its wait only if the sprite is missing or disabled.
  if (auto* sr = Sprite()) sr->SetEnabled(false);
}

engine::Routine Item::CiscenjeJeUToku() {
  bCleaning = true;
  co_await engine::Seconds(kSettleSeconds);
  bCleaning = false;
  auto* sr = Sprite();
  if (!sr || !sr->enabled()) engine().Destroy(&gameObject());
}

void Item::EraseSprite() {
  if (!DependentsAreChildren()) {
    PlayError();
    return;
  }
  PlayToolClick();
  // Marked complete before the fade starts, so IsFinished refuses further input from this moment
  // on.
  bTaskCompleted = true;
  RoomScene::bTaskAnim = true;
  SetGlow();
  if (auto* c = Collider()) c->SetEnabled(false);
  StartRoutine(FadeOutSprite(0, kEraseFadeTime));
}

void Item::FadeOut_CleaningTool() {
  // A second call (an item with two colliders under one tool) would report the task twice.
  if (fadingOut) return;
  if (auto* c = Collider()) c->SetEnabled(false);
  // bTaskCompleted stays false on this path; fadingOut, set by FadeOutSprite before its first
  // wait, is what makes IsFinished true.
  StartRoutine(FadeOutSprite(kCleanDelay, kCleanFadeTime));
}

engine::Routine Item::FadeOutSprite(float waitTime, float fadeTime) {
  fadingOut = true;
  bCleaning = true;
  if (IsLastTask()) RoomScene::bPause = true;
  co_await engine::Seconds(waitTime);

  // Held as Refs because a renderer can vanish during the waits below; each is tested again before
  // it is written. If the item's own is lost, the fade ends early and the task is still reported.
  engine::Ref<engine::SpriteRenderer> own(Sprite());
  std::vector<engine::Ref<engine::SpriteRenderer>> childSprites;
  for (SceneObject* c : gameObject().children())
    if (auto* sr = c->GetComponent<engine::SpriteRenderer>()) childSprites.emplace_back(sr);
  // Alpha lost per tick of 0.05 s. The trash's 0.2 s gives 0.25, so alpha goes 1, 0.75, 0.5, 0.25,
  // 0 in four ticks; a 1 s fade loses 0.05 a tick.
  const float step = kFadeInterval / fadeTime;

  // An item without a sprite has nothing to fade and finishes at once.
  while (own && own->color.a > 0) {
    const float a = own->color.a;
    co_await engine::Seconds(kFadeInterval);
    // Children are given the item's alpha rather than fading from their own, so the whole group
    // disappears together.
    const engine::Color faded{1, 1, 1, a - step};
    if (own) own->color = faded;
    for (auto& sr : childSprites)
      if (sr) sr->color = faded;
  }

  ReportTask(transform().Position());
  ReleaseGlow();
  co_await engine::Seconds(kSettleSeconds);
  bCleaning = false;
  engine().Destroy(&gameObject());
}

// ---- drags ----

bool Item::MayLift() const {
  // An item still gliding back is refused, because MoveBack goes on writing its position and would
  // fight the finger. The hand holding this very item is no obstacle.
  if (InputRefused(false) || bMovingBack || Hand::HoldsOtherThan(engine(), &gameObject())) return false;
  return !Tutorial::InProgress() || (Tutorial::TutorialPhase == TutorialStep::WaitMove && IsTutorialDragTarget());
}

void Item::Hold(std::optional<Vec3> grip) {
  bCleaning = false;
  bDrag = true;
  // The offset keeps the item from jumping to the finger. An item at (3, 2) gripped at (2.5, 1.8)
  // keeps (0.5, 0.2), so a grip at (4, 4) puts it at (4.5, 4.2). With no grip point its middle
  // follows the finger.
  diffPos = grip ? transform().Position() - *grip : Vec3{};
  diffPos.z = 0;
  if (auto* sr = Sprite()) {
    sr->sortingOrder = kDragSortingOrder;
    sr->sortingLayerName = kDragSortingLayer;
  }
  SetGlow();
  GoalOutlines::ShowFor(*this);
}

bool Item::Lift(Vec3 grip) {
  if (!MayLift() || !IsDraggable()) return false;
  PlayToolClick();
  Hold(grip);
  return true;
}

Vec3 Item::WithinBorders(Vec3 p) {
  // Only left and top are limited; right and bottom stay open. Written as a negated test, so a NaN
  // coordinate also lands on the border.
  if (!(p.x > LeftBorder)) p.x = LeftBorder;
  if (!(p.y < TopBorder)) p.y = TopBorder;
  return {p.x, p.y, 0};
}

void Item::HoldAt(Vec3 grip) {
  if (bTaskCompleted || GameData::bOutOfTime || !bDrag) return;
  // Only the resulting position is limited and diffPos stays untouched, so an item stopped at a
  // border meets the finger at the same grip once it comes back.
  transform().SetPosition(WithinBorders(grip + diffPos));
}

void Item::OnBeginDrag(const engine::PointerEvent& e) {
  if (!MayLift()) return;
  PlayToolClick();
  // A drag begun on an item that cannot be carried still clicks, but bDrag stays false, so OnDrag
  // and Drop ignore the rest of it.
  if (!IsDraggable()) return;

  const engine::Vec2 pointer = engine().input.pointerPosition;
  // The hold is taken where the finger went down, not where the drag was recognised: a quick first
  // move would otherwise leave the item trailing the finger by that much for the whole drag.
  x = e.pressPosition.x;
  y = e.pressPosition.y;
  Hold(PointerWorld());
  // The press point served only for the grip. Pressed at x 100 and recognised at 112, the item is
  // gripped at 100, and the next OnDrag makes up the 12 pixels.
  x = pointer.x;
  y = pointer.y;
}

void Item::OnDrag(const engine::PointerEvent&) {
  if (bTaskCompleted || GameData::bOutOfTime || !bDrag) return;
  const engine::Vec2 pointer = engine().input.pointerPosition;
  x = pointer.x;
  y = pointer.y;
  if (const std::optional<Vec3> world = PointerWorld()) HoldAt(*world);
}

void Item::OnEndDrag(const engine::PointerEvent&) { Drop(); }

void Item::Drop() {
  // After time is up this returns with bDrag still set, on purpose of order: Update sees the flag
  // and sends the item back.
  if (bTaskCompleted || GameData::bOutOfTime || !bDrag) return;
  bDrag = false;
  switch (itemActionType) {
    case ItemActionType::dispose: DropInTrash(); break;
    case ItemActionType::move:
    case ItemActionType::moveAndChangeSprite: DropOnGoal(); break;
    default: break;
  }
}

void Item::PutBack() {
  if (!bDrag) return;
  bDrag = false;
  StartRoutine("MoveBack", MoveBack());
}

bool Item::IsGoalSpot(Vec3 where) const {
  // Limited the same way as a held item, so the spot judged is the one the item would really
  // reach.
  const Vec3 at = WithinBorders(where);
  if (itemActionType == ItemActionType::dispose) {
    engine::Physics2D& physics = engine().physics();
    return !physics.OverlapCircleAll(at.xy(), kTrashRadius, physics.GetMask(names::kTrashLayer)).empty();
  }
  auto near = [&](const SceneObject* anchor) {
    return anchor && engine::Distance(at, anchor->transform().Position()) < SnapItemOffset;
  };
  if (near(EndPosition.get())) return true;
  for (const auto& alternative : alternativeEndPositions)
    if (near(alternative.get())) return true;
  return false;
}

void Item::RefuseDrop() {
  PlayError();
  StartRoutine("MoveBack", MoveBack());
}

void Item::DropInTrash() {
  engine::Physics2D& physics = engine().physics();
  // One collider of the trash layer within kTrashRadius of the item's middle is enough.
  const auto bins = physics.OverlapCircleAll(transform().Position().xy(), kTrashRadius, physics.GetMask(names::kTrashLayer));
  if (bins.empty()) {
    RefuseDrop();
    return;
  }
  StartRoutine(FadeOutSprite(0, kTrashFadeTime));
}

void Item::DropOnGoal() {
  const Vec3 here = transform().Position();
  auto freeAndNear = [&](const SceneObject* anchor) {
    return GoalFree(anchor) && engine::Distance(here, anchor->transform().Position()) < SnapItemOffset;
  };

  // The item's own goal is tried first and wins even when a free alternative lies nearer.
  if (freeAndNear(EndPosition.get())) {
    if (!HolderPresent()) {
      RefuseDrop();
      return;
    }
    StartRoutine("SnapToPosition", SnapToPosition());
    if (Tutorial::TutorialPhase == TutorialStep::WaitMove) Tutorial::TutorialPhase = TutorialStep::Moved;
    return;
  }

  const std::vector<std::string> prefabs = SplitList(alternativePrefabsName, true);
  for (size_t i = 0; i < alternativeEndPositions.size(); ++i) {
    SceneObject* alternative = alternativeEndPositions[i].get();
    if (!freeAndNear(alternative)) continue;
    // SnapToPosition knows only EndPosition, so the chosen alternative takes its place for good.
    EndPosition = alternative;
    // With fewer names than alternatives the name stays empty, and SnapToPosition falls back to
    // the item's own changed name.
    selectedAltPrefabName = i < prefabs.size() ? prefabs[i] : std::string();
    StartRoutine("SnapToPosition", SnapToPosition());
    return;
  }
  RefuseDrop();
}

void Item::RestoreSorting() {
  if (auto* sr = Sprite()) {
    sr->sortingOrder = sortingOrder;
    sr->sortingLayerName = kRestSortingLayer;
  }
}

void Item::EnterHolder(SceneObject* settled) {
  if (itemHolder.empty()) return;
  SceneObject* holder = engine().Find(itemHolder);
  if (!holder) return;
  // Moved with its world placement kept, so this must follow the placing on the goal.
  if (destroyWithItemHolder && settled) settled->SetParent(holder, true);
  // Noted whether or not the item was parented; this list is what DependentsContained reads.
  if (Item* holderItem = holder->GetComponent<Item>()) holderItem->ContainingItemsList += ChangedName(gameObject().name) + ";";
}

engine::Routine Item::SnapToPosition() {
  bCleaning = true;
  bTaskCompleted = true;
  RoomScene::bTaskAnim = true;
  if (IsLastTask()) RoomScene::bPause = true;
  co_await engine::EndOfFrame();

  // The goal is read at every step; should it vanish, the glide ends where it last was.
  Vec3 target = EndPosition ? EndPosition->transform().Position() : transform().Position();
  float u = 0;
  do {
    u += kGlideStep;
    if (EndPosition) target = EndPosition->transform().Position();
    // Each step starts from the present position with a growing share, so the way left shrinks to
    // 0.9, 0.72, 0.504 and so on: about half is covered after three of ten steps.
    transform().SetPosition(engine::Lerp(transform().Position(), target, u));
    co_await engine::Seconds(kGlideInterval);
  } while (u < 1);
  // Read once more because the goal may have moved during the last wait.
  if (EndPosition) target = EndPosition->transform().Position();
  transform().SetPosition(target);
  ReportTask(target);

  SceneObject* goal = EndPosition.get();
  SceneObject* changed = nullptr;
  if (itemActionType == ItemActionType::moveAndChangeSprite) {
    const std::string name = !selectedAltPrefabName.empty() ? selectedAltPrefabName : ChangedName(gameObject().name);
    changed = engine().Instantiate(TemplatePath(name));
  }
  if (changed) {
    if (goal) {
      goal->transform().SetLocalScale(Vec3::One());
      changed->SetParent(goal, false);
      changed->transform().SetLocalPosition({});
    } else {
      changed->transform().SetPosition(target);
    }
    changed->transform().SetLocalScale(transform().LocalScale() * endScaleFactor);
    changed->transform().Rotate(endRotation);
    MakeInert(*changed);
    EnterHolder(changed);
    if (auto* sr = Sprite()) sr->SetEnabled(false);
    // Cleared here, without the settle wait, so that neither the flag nor the glow depends on this
    // routine going on after its object is destroyed.
    bCleaning = false;
    ReleaseGlow();
    engine().Destroy(&gameObject());
  } else {
    // A `move` item settles as itself; so does a changing one whose changed look is missing (the
    // engine has logged the template), rather than leave its reported goal empty.
    if (goal) {
      goal->transform().SetLocalScale(Vec3::One());
      // Parented with its world placement kept, and only after the goal's scale is set to one,
      // since the local scale that results is multiplied by endScaleFactor below.
      gameObject().SetParent(goal, true);
      transform().SetLocalPosition({});
    }
    RestoreSorting();
    transform().SetRotation(endRotation);
    transform().SetLocalScale(transform().LocalScale() * endScaleFactor);
    MakeInert(gameObject());
    EnterHolder(&gameObject());
  }

  ReleaseGlow();
  co_await engine::Seconds(kSettleSeconds);
  bCleaning = false;
}

engine::Routine Item::MoveBack() {
  // Guards against two glides writing the position at once.
  if (bMovingBack) co_return;
  bMovingBack = true;
  co_await engine::EndOfFrame();
  ReleaseGlow();
  for (float u = kGlideStep;; u += kGlideStep) {
    transform().SetPosition(engine::Lerp(transform().Position(), StartPosition, u));
    co_await engine::Seconds(kGlideInterval);
    if (u >= 1) break;
  }
  transform().SetPosition(StartPosition);
  // Restored only on arrival, so the item stays drawn on the drag layer during the glide.
  // bMovingBack falls last, and only then can the item be lifted again.
  RestoreSorting();
  bMovingBack = false;
}

// ---- highlight ----

void Item::SetGlow() {
  // The glow has a single ActiveItem, so this takes it over from whichever item had it.
  if (Glow* g = FindGlow(engine())) g->ActiveItem = &gameObject();
}

void Item::ReleaseGlow() {
  if (Glow* g = FindGlow(engine())) g->ActiveItem.reset();
}

}  // namespace game
