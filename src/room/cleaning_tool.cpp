// Cleaning tools: drag from the slot, drop on dirt, clean it with the tool's animation and fly home;
// one tool in use at a time, and a tool whose dirt is all gone stays in its slot marked inactive.
#include "room/cleaning_tool.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "content/room_names.h"
#include "content/tool_set.h"
#include "engine/core/bit_cast.h"
#include "engine/core/log.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "room/goal_outlines.h"
#include "room/hand.h"
#include "room/messages.h"
#include "room/room_scene.h"
#include "room/room_sounds.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using engine::Vec3;

namespace {

// The approach grows its share by the float just below 0.2 so that the fifth sum stays under 1
// and the glide takes six steps; the return uses the float just below 0.1, whose ten sums give 1.
constexpr float kApproachStep = engine::BitCast<float>(uint32_t{0x3E4CCCCC});
constexpr float kReturnStep = engine::BitCast<float>(uint32_t{0x3DCCCCCC});
constexpr float kGlideStepSeconds = 0.02f;
constexpr float kSettleSeconds = 0.1f;
// How long after the return the shared cleaning flag stays up (the timer waits for it).
constexpr float kCleaningCooldownSeconds = 0.5f;
constexpr engine::Vec2 kBroomRestingPosition{48, 69};
constexpr const char* kActiveToolName = "ActiveTool";
constexpr const char* kUsedUpMarkName = "toolInactive";
constexpr const char* kCleanMessage = "FadeOut_CleaningTool";

std::string_view CleaningTrigger(ToolType type) {
  switch (type) {
    case ToolType::duster: return "tDusterClean";
    case ToolType::brush: return "tLeftRightClean";
    case ToolType::sponge: return "tUpDownClean";
    default: return {};
  }
}

// Where the tool works, relative to the last dirt item it found.
Vec3 CleaningSpotOffset(ToolType type) {
  switch (type) {
    case ToolType::duster: return {-0.2f, 0, 0};
    case ToolType::brush: return {0, 0.3f, 0};
    default: return {};
  }
}

}  // namespace

CleaningTool::Statics CleaningTool::statics;

const engine::CallTable<CleaningTool> CleaningTool::calls = {
    {"StartMoveBack", &CleaningTool::StartMoveBack},
};

std::array<ToolType, 3> CleaningTool::ReturnRoomTools(int room) { return game::ReturnRoomTools(room); }


bool CleaningTool::PointerToWorld(engine::Vec2 screen, Vec3& world) const {
  engine::Camera* cam = engine().renderer().MainCamera();
  if (!cam) return false;
  world = cam->ScreenToWorldPoint({screen.x, screen.y, kDragDepth});
  return true;
}

void CleaningTool::SetSlotGraphics(bool on) {
  if (!StartParent) return;
  if (auto* mask = StartParent->GetComponent<engine::Mask>()) mask->SetEnabled(on);
  if (auto* image = StartParent->GetComponent<engine::Image>()) image->SetEnabled(on);
}

void CleaningTool::ShowUsedUpMark() {
  SceneObject* bar = StartParent ? StartParent->parent() : nullptr;
  SceneObject* mark = bar ? bar->Find(kUsedUpMarkName) : nullptr;
  if (auto* image = mark ? mark->GetComponent<engine::Image>() : nullptr) image->SetEnabled(true);
}

engine::Animator* CleaningTool::CleaningAnimator() const {
  SceneObject* first = gameObject().Child(0);
  return first ? first->GetComponent<engine::Animator>() : nullptr;
}

void CleaningTool::Start() {
  bCleaning = false;
  bDrag = false;
  activeToolNo = 0;

  recTransform = &transform();
  if (recTransform->IsRect()) {
    switch (toolType) {
      case ToolType::duster:
      case ToolType::brush:
      case ToolType::sponge: recTransform->SetAnchoredPosition({0, 0}); break;
      case ToolType::broom: recTransform->SetAnchoredPosition(kBroomRestingPosition); break;
      default: break;
    }
  }

  StartPosition = transform().Position();
  StartParent = gameObject().parent();
  ActiveToolParent = engine().Find(kActiveToolName);
  if (!ActiveToolParent) engine::Log::Error(std::string("CleaningTool: scene object ") + kActiveToolName + " not found");
}

void CleaningTool::Update() {
  if (GameData::bOutOfTime && bDrag) {
    StartMoveBack();
    bDrag = false;
  }
}

// The update acts only when time runs out during a drag.
double CleaningTool::NextActiveTime(double now) const { return GameData::bOutOfTime && bDrag ? now : kIdle; }

void CleaningTool::OnPointerClick(const engine::PointerEvent& e) {
  Hand* hand = Hand::Of(engine());
  if (!hand) return;
  if (hand->Holding()) hand->Tap(e.position, &gameObject());
  else if (PlayerOptions::TapToPlace()) hand->Lift(*this);
}

bool CleaningTool::MayLift() const {
  if (GameData::bOutOfTime) return false;
  if (Tutorial::InProgress() && !(Tutorial::TutorialPhase == TutorialStep::WaitTool && ToolNo == 1)) return false;
  // A tool still gliding home (the tutorial sends its demonstration tool back while the slots are
  // already open) is not picked up: the glide would end by releasing the tool while it is held.
  if (bIskoriscen || bDrag || activeToolNo != 0 || bMovingBack) return false;
  return !Hand::HoldsOtherThan(engine(), &gameObject());
}

bool CleaningTool::Lift(Vec3 grip) {
  if (GameData::bOutOfTime) return false;
  bCleaning = false;
  if (!MayLift()) return false;

  PlayToolClick();
  bDrag = true;
  diffPos = transform().Position() - grip;
  diffPos.z = 0;
  // Out of the slot, the tool is no longer clipped by its mask.
  if (ActiveToolParent) gameObject().SetParent(ActiveToolParent.get(), true);
  activeToolNo = ToolNo;
  GoalOutlines::ShowFor(*this);
  return true;
}

void CleaningTool::HoldAt(Vec3 grip) {
  if (bIskoriscen || !bDrag || activeToolNo != ToolNo) return;
  transform().SetPosition(grip + diffPos);
}

void CleaningTool::OnBeginDrag(const engine::PointerEvent& e) {
  // Held where the finger went down (see Item::OnBeginDrag).
  Vec3 pointer;
  if (GameData::bOutOfTime || !PointerToWorld(e.pressPosition, pointer)) return;
  Lift(pointer);
}

void CleaningTool::OnDrag(const engine::PointerEvent& e) {
  if (bIskoriscen || !bDrag || activeToolNo != ToolNo) return;
  x = e.position.x;
  y = e.position.y;
  Vec3 pointer;
  if (PointerToWorld({x, y}, pointer)) HoldAt(pointer);
}

void CleaningTool::OnEndDrag(const engine::PointerEvent& e) {
  if (!GameData::bOutOfTime && !bIskoriscen && bDrag && activeToolNo == ToolNo) {
    x = e.position.x;
    y = e.position.y;
    Vec3 pointer;
    if (PointerToWorld({x, y}, pointer)) HoldAt(pointer);
  }
  Drop();
}

void CleaningTool::PutBack() {
  if (!bDrag) return;
  bDrag = false;
  StartMoveBack();
}

bool CleaningTool::IsDirtSpot(engine::Engine& e, Vec3 where) {
  engine::Physics2D& physics = e.physics();
  uint32_t mask = 0;
  for (int k = 1; k <= static_cast<int>(RoomScene::ToolActionsLeft.size()); ++k) mask |= physics.GetMask(names::ToolLayer(k));
  return mask != 0 && !physics.OverlapCircleAll(where.xy(), kCleanRadius, mask).empty();
}

void CleaningTool::Drop() {
  if (GameData::bOutOfTime) {
    StartMoveBack();
    return;
  }
  if (bIskoriscen || !bDrag || activeToolNo != ToolNo) return;

  transform().SetLocalScale(Vec3::One());
  bDrag = false;

  engine::Physics2D& physics = engine().physics();
  uint32_t layerMask = physics.GetMask(names::ToolLayer(ToolNo));
  Vec3 here = transform().Position();
  std::vector<Ref<SceneObject>> dirt;
  if (layerMask != 0)
    for (engine::Collider2D* c : physics.OverlapCircleAll(here.xy(), kCleanRadius, layerMask)) dirt.emplace_back(&c->gameObject());

  if (dirt.empty()) {
    PlayError();
    StartMoveBack();
    return;
  }

  bool slotKnown = ToolNo >= 1 && ToolNo <= static_cast<int>(RoomScene::ToolActionsLeft.size());
  Vec3 spot = here;
  for (const Ref<SceneObject>& item : dirt) {
    if (!item) continue;
    spot = item->transform().Position();
    SendRequired(item.get(), kCleanMessage);
    if (slotKnown) {
      int32_t& left = RoomScene::ToolActionsLeft[static_cast<size_t>(ToolNo - 1)];
      left -= 1;
      if (left <= 0) bIskoriscen = true;
    }
  }

  std::string_view trigger = CleaningTrigger(toolType);
  if (!trigger.empty())
    if (engine::Animator* anim = CleaningAnimator()) anim->SetTrigger(trigger);

  StartRoutine("CleanAndMoveBack", CleanAndMoveBack(spot + CleaningSpotOffset(toolType)));
  if (Tutorial::InProgress() && Tutorial::TutorialPhase == TutorialStep::WaitTool) Tutorial::TutorialPhase = TutorialStep::ToolUsed;
}

void CleaningTool::StartMoveBack() { StartRoutine("MoveBack", MoveBack()); }

engine::Routine CleaningTool::ReturnToSlot() {
  if (StartParent) gameObject().SetParent(StartParent.get(), true);
  SetSlotGraphics(false);
  co_await engine::EndOfFrame();

  for (float u = 0; u < 1;) {
    u += kReturnStep;
    transform().SetPosition(engine::Lerp(transform().Position(), StartPosition, u));
    co_await engine::Seconds(kGlideStepSeconds);
  }

  transform().SetPosition(StartPosition);
  SetSlotGraphics(true);
  activeToolNo = 0;
}

engine::Routine CleaningTool::MoveBack() {
  co_await engine::EndOfFrame();
  if (bMovingBack) co_return;
  bMovingBack = true;

  co_await ReturnToSlot();
  bMovingBack = false;
}

engine::Routine CleaningTool::CleanAndMoveBack(Vec3 target) {
  RoomScene::bTaskAnim = true;
  bCleaning = true;

  for (float u = 0; u < 1;) {
    u += kApproachStep;
    transform().SetPosition(engine::Lerp(transform().Position(), target, u));
    co_await engine::Seconds(kGlideStepSeconds);
  }

  co_await engine::Seconds(kSettleSeconds);
  co_await engine::EndOfFrame();
  // The cleaning animation triggered at the drop is playing by now; stay for its length.
  engine::Animator* anim = CleaningAnimator();
  co_await engine::Seconds(anim ? anim->CurrentStateLength() : 0.0f);

  // Back in the slot but with its mask off, so the tool is not clipped on its way home.
  co_await ReturnToSlot();
  if (bIskoriscen) ShowUsedUpMark();

  co_await engine::Seconds(kCleaningCooldownSeconds);
  bCleaning = false;
}

}  // namespace game
