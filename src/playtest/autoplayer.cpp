// The autoplayer: each frame it looks at the room; when input is open and nothing is moving it
// chooses one action, plays it as pointer events over the next frames, then judges what came of it.
#include "playtest/autoplayer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <tuple>
#include <utility>

#include "content/item_key.h"
#include "content/room_names.h"
#include "engine/core/log.h"
#include "engine/input/event_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "room/cleaning_tool.h"
#include "room/hand.h"
#include "room/item.h"
#include "room/messages.h"
#include "room/room_scene.h"
#include "room/tutorial.h"
#include "state/game_data.h"
#include "state/player_options.h"

namespace game {

using engine::Ref;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr const char* kLogPrefix = "autoplay: ";

// The tutorial's longest stretch without anything for the player to do is its move
// demonstration (about 7 s); well past that, the player reports itself stuck.
constexpr float kTutorialStuckSeconds = 20.0f;
// A player looks at the level-completed pop-up for a moment before pressing "next level".
constexpr float kEndPauseSeconds = 1.0f;
// A drag whose way is shorter than this (pixels) swings out first, so that the engine sees a drag
// rather than a tap.
constexpr float kMinDragPixels = 40.0f;
// Where on an object the pointer tries, as shares of its width and height, nearest the middle first.
constexpr float kProbeShares[] = {0.5f, 0.35f, 0.65f, 0.2f, 0.8f};

constexpr uint32_t kTapHooks = engine::hook::kPointerDown | engine::hook::kPointerClick;
constexpr uint32_t kDragHooks = engine::hook::kDragAny;
// Around a goal, the second tap of a place tries these distances (world units) when the goal itself
// lies under a button.
constexpr float kPlaceNudges[] = {0, 0.25f, 0.5f};
constexpr int kPlaceDirections = 8;

void Say(const std::string& text) { engine::Log::Info(kLogPrefix + text); }

bool IsOpen(const Ref<SceneObject>& popUp) { return popUp && popUp->ActiveInHierarchy(); }

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The tool slot (1 to 3) whose dirt lies on this object's collision layer, or 0.
int DirtSlot(const SceneObject& o, const engine::Physics2D& physics) { return names::ToolSlotOfLayer(physics.LayerToName(o.layer)); }

engine::Button* FindButtonNamed(SceneObject& root, const std::string& part) {
  if (Lower(root.name).find(part) != std::string::npos)
    if (auto* b = root.GetComponent<engine::Button>()) return b;
  for (SceneObject* c : root.children())
    if (engine::Button* b = FindButtonNamed(*c, part)) return b;
  return nullptr;
}

}  // namespace

// ---- frame ----

void AutoPlayer::Update() {
  // The room controller lives as long as its scene; it is looked for again only once it is gone.
  RoomScene* scene = scene_.get();
  if (!scene || scene->gameObject().destroyPending()) {
    SceneObject* camera = MainCameraObject();
    scene = camera ? camera->GetComponent<RoomScene>() : nullptr;
  }
  if (scene != scene_.get()) NewRoom(scene);
  if (!scene) {
    if (throughFrontScreens) PlayFrontScreen();
    return;
  }

  if (phase_ == Phase::gesture) {
    StepGesture();
    return;
  }
  if (CheckEnd(*scene)) return;
  if (phase_ == Phase::settling) {
    Settle();
    return;
  }
  if (phase_ != Phase::idle) return;

  const double now = engine().time.time;
  if (!scene->AwaitsMove() || Busy()) {
    idleSince_ = -1;
    return;
  }
  if (now < nextActionAt_) return;

  const bool tutorial = Tutorial::InProgress();
  Action next;
  if (tutorial ? ChooseTutorialAction(next) : ChooseAction(next)) {
    idleSince_ = -1;
    Begin(std::move(next));
    return;
  }
  if (idleSince_ < 0) idleSince_ = now;
  if (now - idleSince_ >= (tutorial ? kTutorialStuckSeconds : kStuckSeconds)) ReportStuck();
}

void AutoPlayer::NewRoom(RoomScene* scene) {
  // A press still held would keep the event system from taking the next one.
  if (phase_ == Phase::gesture && pressed_) Inject(engine::PlatformEvent::Type::PointerUp, pointer_);
  if (keyDown_ != FocusCursor::Action::None) cursorInput->Send(engine(), keyDown_, false);
  keyDown_ = FocusCursor::Action::None;
  scene_ = scene;
  phase_ = Phase::idle;
  action_ = Action{};
  attempts_.clear();
  outcome = Outcome::playing;
  endHandled_ = false;
  missingButtonReported_ = false;
  idleSince_ = -1;
  busySince_ = -1;
  nextActionAt_ = 0;
  room = scene ? RoomScene::selectedRoom : 0;
  roomActions_ = 0;
}

void AutoPlayer::PlayFrontScreen() {
  if (phase_ == Phase::gesture) {
    StepGesture();
    return;
  }
  if (engine().time.time < nextActionAt_) return;
  const std::string& sceneName = engine().ActiveSceneName();
  std::string name;
  if (sceneName == names::kHomeScene) name = "btnPlay";
  else if (sceneName == names::kMapScene) name = "ButtonPlayRoom" + std::to_string(std::clamp(GameData::LastLevel, 1, RoomScene::kFinalRoom));
  SceneObject* o = name.empty() ? nullptr : engine().Find(name);
  auto* button = o ? o->GetComponent<engine::Button>() : nullptr;
  // Until the screen has come in (and a pop-up over it has gone), the button cannot be reached.
  Action press;
  if (!button || !button->IsInteractable() || !PlanButtonTap(*o, "press " + name, press)) return;
  press.judge = false;
  Begin(std::move(press));
}

bool AutoPlayer::CheckEnd(RoomScene& scene) {
  const double now = engine().time.time;
  if (IsOpen(scene.PopUpLevelCompleted) || IsOpen(scene.PopUpWIN)) {
    if (!endHandled_) {
      endHandled_ = true;
      outcome = Outcome::won;
      ++roomsWon;
      phase_ = Phase::done;
      nextActionAt_ = now + kEndPauseSeconds;
      Say("room " + std::to_string(room) + " won after " + std::to_string(roomActions_) + " actions");
    }
    if (advance && IsOpen(scene.PopUpLevelCompleted)) PressButtonIn(*scene.PopUpLevelCompleted, "next", "next level");
    return true;
  }
  if (IsOpen(scene.PopUpLevelFailed)) {
    if (!endHandled_) {
      endHandled_ = true;
      outcome = Outcome::failed;
      phase_ = Phase::done;
      Say("room " + std::to_string(room) + " failed: the time is up with " + std::to_string(GameData::CompletedTasks) +
          " of " + std::to_string(GameData::TotalTasks) + " tasks done");
    }
    return true;
  }
  if (IsOpen(scene.PopUpWatchVideoForTime)) {
    // Out of time with a video for more time on offer: the player declines and takes the failed room.
    if (phase_ != Phase::done) {
      phase_ = Phase::done;
      nextActionAt_ = now + kEndPauseSeconds;
    }
    PressButtonIn(*scene.PopUpWatchVideoForTime, "nothanks", "no thanks");
    return true;
  }
  return phase_ == Phase::done;
}

void AutoPlayer::PressButtonIn(SceneObject& popUp, const std::string& part, const std::string& what) {
  if (engine().time.time < nextActionAt_) return;
  engine::Button* button = FindButtonNamed(popUp, part);
  if (!button) {
    if (!missingButtonReported_)
      engine::Log::Error(std::string(kLogPrefix) + popUp.name + " has no " + what + " button");
    missingButtonReported_ = true;
    return;
  }
  // While the pop-up is still opening the blocker takes the press; wait until the button can be reached.
  Action press;
  if (!button->IsInteractable() || !PlanButtonTap(button->gameObject(), "press " + button->gameObject().name, press)) return;
  press.judge = false;
  Begin(std::move(press));
}

bool AutoPlayer::Busy() {
  if (Item* it = action_.item.get(); it && (it->bDrag || it->bMovingBack)) return true;
  if (CleaningTool* t = action_.tool.get(); t && (t->bDrag || t->bMovingBack)) return true;
  if (!Item::bCleaning && !CleaningTool::bCleaning) {
    busySince_ = -1;
    return false;
  }
  // These flags are shared; one left up by a routine that died with its object must not stall play.
  const double now = engine().time.time;
  if (busySince_ < 0) busySince_ = now;
  return now - busySince_ < kBusyFlagLimitSeconds;
}

// ---- choosing ----

bool AutoPlayer::Live(const Item& item) {
  const SceneObject& o = item.gameObject();
  if (!item.enabled() || item.IsFinished() || o.destroyPending()) return false;
  // An item without a collider cannot be reached by the pointer.
  const auto* collider = o.GetComponent<engine::Collider2D>();
  return collider && collider->enabled();
}

bool AutoPlayer::Resting(const CleaningTool& tool) {
  return !tool.bDrag && !tool.bMovingBack && !tool.bIskoriscen && tool.StartParent &&
         tool.gameObject().parent() == tool.StartParent.get() && CleaningTool::activeToolNo == 0;
}

CleaningTool* AutoPlayer::ToolForSlot(int slot) const {
  for (CleaningTool* t : engine().FindComponents<CleaningTool>())
    if (t->ToolNo == slot && t->enabled()) return t;
  return nullptr;
}

engine::Collider2D* AutoPlayer::TrashBin(Vec3 near) const {
  engine::Physics2D& physics = engine().physics();
  const int layer = physics.NameToLayer(names::kTrashLayer);
  if (layer < 0) return nullptr;
  engine::Collider2D* best = nullptr;
  float bestDistance = 0;
  for (engine::Collider2D* c : physics.colliders()) {
    const SceneObject& o = c->gameObject();
    if (o.layer != layer || !c->enabled() || !o.ActiveInHierarchy() || o.destroyPending()) continue;
    const float d = (c->WorldCenter() - near.xy()).Length();
    if (!best || d < bestDistance) {
      best = c;
      bestDistance = d;
    }
  }
  return best;
}

bool AutoPlayer::ChooseTutorialAction(Action& out) {
  Tutorial* tutorial = Tutorial::Instance.get();
  if (!tutorial) return false;
  switch (Tutorial::TutorialPhase) {
    case TutorialStep::WaitTool: {
      CleaningTool* tool = tutorial->ct1 ? tutorial->ct1.get() : ToolForSlot(1);
      if (!tool || !Resting(*tool)) return false;
      for (Item* it : engine().FindComponents<Item>())
        if (Live(*it) && it->itemActionType == ItemActionType::clean && !GivenUp(&it->gameObject()) &&
            DirtSlot(it->gameObject(), engine().physics()) == tool->ToolNo)
          return PlanToolDrop(*tool, *it, out);
      return false;
    }
    case TutorialStep::WaitTap: {
      SceneObject* o = tutorial->TapTarget();
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      return it && Live(*it) && it->TakesTap() && !GivenUp(o) && PlanTap(*it, out, "tap " + o->name);
    }
    case TutorialStep::WaitMove: {
      SceneObject* o = tutorial->DragTarget();
      Item* it = o ? o->GetComponent<Item>() : nullptr;
      if (!it || !Live(*it) || !it->TakesDrag() || GivenUp(o)) return false;
      SceneObject* goal = it->EndPosition ? it->EndPosition.get() : tutorial->F3End.get();
      if (!goal || !PlanItemDrag(*it, goal->transform().Position(), goal->name, out)) return false;
      out.goalObject = goal;
      return true;
    }
    case TutorialStep::WaitHint: {
      engine::Button* hints = tutorial->btnHints.get();
      if (!hints || !hints->IsInteractable() || GivenUp(&hints->gameObject())) return false;
      return PlanButtonTap(hints->gameObject(), "tap the hint button", out);
    }
    default: return false;
  }
}

bool AutoPlayer::ChooseAction(Action& out) {
  // Dirt first, then the quick taps and the rubbish, then everything that goes to a goal, and the
  // holders last, once they are full. Refused items wait behind all that has not been refused.
  enum Rank { kClean, kRotate, kDispose, kMove, kTap, kHolder };
  struct Candidate {
    int attempts;
    int rank;
    size_t order;
    Item* item;
  };
  std::vector<Candidate> candidates;
  std::vector<Item*> items = engine().FindComponents<Item>();
  CleaningTool* tools[4] = {};
  for (CleaningTool* t : engine().FindComponents<CleaningTool>())
    if (t->ToolNo >= 1 && t->ToolNo <= 3 && t->enabled()) tools[t->ToolNo] = t;
  auto toolFor = [&](const Item& dirt) { return tools[DirtSlot(dirt.gameObject(), engine().physics())]; };
  for (size_t i = 0; i < items.size(); ++i) {
    Item& it = *items[i];
    if (!Live(it) || GivenUp(&it.gameObject())) continue;
    int rank = -1;
    switch (it.itemActionType) {
      case ItemActionType::clean: {
        CleaningTool* tool = toolFor(it);
        if (tool && Resting(*tool)) rank = kClean;
        break;
      }
      case ItemActionType::rotate:
        if (it.TakesTap()) rank = kRotate;
        break;
      case ItemActionType::dispose:
        if (it.TakesDrag() && TrashBin(it.transform().Position())) rank = kDispose;
        break;
      case ItemActionType::move:
      case ItemActionType::moveAndChangeSprite:
        if (it.TakesDrag() && it.HolderPresent() && it.FreeGoal()) rank = kMove;
        break;
      case ItemActionType::changeSprite:
      case ItemActionType::eraseSprite:
        if (!it.TakesTap()) break;
        if (it.DepnedentItemsList.empty()) rank = kTap;
        else if (it.HolderMayClose()) rank = kHolder;
        break;
      default: break;
    }
    if (rank >= 0) candidates.push_back({AttemptsOn(&it.gameObject()), rank, i, &it});
  }
  std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
    return std::tie(a.attempts, a.rank, a.order) < std::tie(b.attempts, b.rank, b.order);
  });

  for (const Candidate& c : candidates) {
    Item& it = *c.item;
    const std::string& name = it.gameObject().name;
    switch (it.itemActionType) {
      case ItemActionType::clean:
        if (PlanToolDrop(*toolFor(it), it, out)) return true;
        break;
      case ItemActionType::dispose: {
        engine::Collider2D* bin = TrashBin(it.transform().Position());
        const Vec2 centre = bin->WorldCenter();
        if (PlanItemDrag(it, {centre.x, centre.y, 0}, bin->gameObject().name, out)) {
          out.goalObject = &bin->gameObject();
          return true;
        }
        break;
      }
      case ItemActionType::move:
      case ItemActionType::moveAndChangeSprite: {
        SceneObject* goal = it.FreeGoal();
        if (PlanItemDrag(it, goal->transform().Position(), goal->name, out)) {
          out.goalObject = goal;
          return true;
        }
        break;
      }
      default:
        if (PlanTap(it, out, "tap " + name)) return true;
        break;
    }
  }
  return false;
}

// ---- planning ----

// An action on `target` (which names it and tells its success) pressed at `at`.
AutoPlayer::Action AutoPlayer::Pressing(Kind kind, std::string what, SceneObject& target, Vec2 at) {
  Action a;
  a.kind = kind;
  a.what = std::move(what);
  a.subject = target.name;
  a.target = &target;
  a.press = at;
  return a;
}

bool AutoPlayer::PlanTap(Item& item, Action& out, const std::string& what) {
  SceneObject& o = item.gameObject();
  Vec2 at;
  if (!ReachablePoint(o, kTapHooks, at)) return false;
  out = Pressing(Kind::tap, what, o, at);
  out.item = &item;
  return true;
}

bool AutoPlayer::PlanItemDrag(Item& item, Vec3 goal, const std::string& where, Action& out) {
  SceneObject& o = item.gameObject();
  Vec2 at;
  if (!ReachablePoint(o, PlayerOptions::TapToPlace() ? kTapHooks : kDragHooks, at)) return false;
  const bool taps = PlayerOptions::TapToPlace();
  out = Pressing(taps ? Kind::place : Kind::drag, (taps ? "lift " : "drag ") + o.name + " to " + where, o, at);
  out.carried = &o;
  out.item = &item;
  out.goal = {goal.x, goal.y, 0};
  out.carriedStart = o.transform().Position();
  return true;
}

bool AutoPlayer::PlanToolDrop(CleaningTool& tool, Item& dirt, Action& out) {
  SceneObject& t = tool.gameObject();
  const bool taps = PlayerOptions::TapToPlace();
  Vec2 at;
  if (!ReachablePoint(t, taps ? kTapHooks : kDragHooks, at)) return false;
  const auto* collider = dirt.gameObject().GetComponent<engine::Collider2D>();
  const Vec2 spot = collider ? collider->WorldCenter() : dirt.transform().Position().xy();
  out = Pressing(taps ? Kind::place : Kind::drag, (taps ? "lift " : "drag ") + t.name + " onto " + dirt.gameObject().name,
                 dirt.gameObject(), at);
  out.carried = &t;
  out.goalObject = &dirt.gameObject();
  out.item = &dirt;
  out.tool = &tool;
  out.goal = {spot.x, spot.y, 0};
  out.carriedStart = t.transform().Position();
  return true;
}

bool AutoPlayer::PlanButtonTap(SceneObject& button, const std::string& what, Action& out) {
  Vec2 at;
  if (!ReachablePoint(button, kTapHooks, at)) return false;
  out = Pressing(Kind::tap, what, button, at);
  out.button = true;
  return true;
}

// ---- performing ----

void AutoPlayer::Begin(Action next) {
  action_ = std::move(next);
  phase_ = Phase::gesture;
  pressed_ = false;
  finalMoveSent_ = false;
  lifted_ = false;
  cursorStage_ = CursorStage::toFirst;
  cursorPresses_ = 0;
  action_.tutorialPhaseBefore = Tutorial::TutorialPhase;
  path_ = {action_.press};
  if (action_.kind == Kind::drag) {
    const Vec2 way = ToScreen(action_.goal) - ToScreen(action_.carriedStart);
    if (way.Length() < kMinDragPixels) {
      // Swing out towards the middle of the screen and come back.
      const Vec2 middle{static_cast<float>(engine().screen.width) / 2, static_cast<float>(engine().screen.height) / 2};
      Vec2 out = middle - action_.press;
      out = out.Length() > 0 ? out * (kMinDragPixels / out.Length()) : Vec2{kMinDragPixels, 0};
      path_.push_back(action_.press + out);
    }
  }
  if (action_.judge) {
    ++actions;
    ++roomActions_;
  }
  Say(action_.what);
  StepGesture();
}

// ---- the cursor's way ----

void AutoPlayer::Press(FocusCursor::Action a) {
  cursorInput->Send(engine(), a, true);
  keyDown_ = a;
  ++cursorPresses_;
}

void AutoPlayer::StepCursor() {
  using A = FocusCursor::Action;
  FocusCursor* cursor = FocusCursor::Of(engine());
  if (keyDown_ != A::None) {
    cursorInput->Send(engine(), keyDown_, false);
    keyDown_ = A::None;
    return;
  }
  if (!cursor || (cursorPresses_ >= kMaxCursorPresses && cursorStage_ != CursorStage::putBack)) {
    if (cursor) Say("the cursor did not get to " + action_.subject + " in " + std::to_string(kMaxCursorPresses) + " presses");
    if (Hand* hand = Hand::Of(engine()); hand && hand->Holding()) hand->PutBack();
    EndGesture();
    return;
  }
  // The press that shows the cursor does nothing else.
  if (!cursor->Shown()) {
    Press(A::Right);
    return;
  }
  const bool carries = action_.kind != Kind::tap;
  Hand* hand = Hand::Of(engine());
  auto goTo = [&](const SceneObject* want, CursorStage then) {
    if (cursor->Focused() == want) {
      Press(A::Confirm);
      cursorStage_ = then;
      return;
    }
    const A move = cursor->WayTo(want);
    if (move != A::None) {
      Press(move);
    } else if (hand && hand->Holding()) {
      // No way to the goal: what is held goes back, as a player would put it down.
      Press(A::Back);
      cursorStage_ = CursorStage::putBack;
    } else {
      EndGesture();
    }
  };
  switch (cursorStage_) {
    case CursorStage::toFirst:
      // A tool is picked with its own key where the device has one.
      if (CleaningTool* tool = action_.tool.get()) {
        const A key = tool->ToolNo == 1 ? A::Tool1 : tool->ToolNo == 2 ? A::Tool2 : A::Tool3;
        if (cursorInput->Has(key)) {
          Press(key);
          cursorStage_ = CursorStage::afterFirst;
          return;
        }
      }
      goTo(carries ? action_.carried.get() : action_.target.get(), CursorStage::afterFirst);
      return;
    case CursorStage::afterFirst:
      if (!carries || !hand || hand->HeldObject() != action_.carried.get()) {
        EndGesture();
        return;
      }
      cursorStage_ = CursorStage::toGoal;
      StepCursor();
      return;
    case CursorStage::toGoal:
      if (!hand || hand->HeldObject() != action_.carried.get()) {
        EndGesture();
        return;
      }
      goTo(action_.goalObject.get(), CursorStage::afterGoal);
      return;
    case CursorStage::afterGoal:
    case CursorStage::putBack: EndGesture(); return;
  }
}

Vec2 AutoPlayer::Aim() const {
  // Once the drag has begun the carried object keeps its offset from the pointer; aim so that the
  // object, not the pointer, lands on the goal.
  if (Item* it = action_.item.get(); it && action_.carried == &it->gameObject() && it->bDrag)
    return ToScreen(action_.goal - it->diffPos);
  if (CleaningTool* t = action_.tool.get(); t && t->bDrag) return ToScreen(action_.goal - t->diffPos);
  return action_.press + (ToScreen(action_.goal) - ToScreen(action_.carriedStart));
}

Vec2 AutoPlayer::AlongPath(float share, Vec2 aim) const {
  std::vector<Vec2> points = path_;
  points.push_back(aim);
  float total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += (points[i] - points[i - 1]).Length();
  float left = std::clamp(share, 0.0f, 1.0f) * total;
  for (size_t i = 1; i < points.size(); ++i) {
    const float leg = (points[i] - points[i - 1]).Length();
    if (left <= leg && leg > 0) return points[i - 1] + (points[i] - points[i - 1]) * (left / leg);
    left -= leg;
  }
  return aim;
}

void AutoPlayer::StepGesture() {
  using Type = engine::PlatformEvent::Type;
  const double now = engine().time.time;
  if (cursorInput) {
    StepCursor();
    return;
  }
  if (action_.kind == Kind::place && lifted_) {
    StepPlace();
    return;
  }
  if (!pressed_) {
    pointer_ = action_.press;
    Inject(Type::PointerDown, pointer_);
    pressed_ = true;
    gestureStart_ = now;
    return;
  }
  const float held = static_cast<float>(now - gestureStart_);
  if (action_.kind == Kind::place) {
    StepPlace();
    return;
  }
  if (action_.kind == Kind::tap) {
    if (held >= tapSeconds) EndGesture();
    return;
  }
  const Vec2 aim = Aim();
  if (held < dragSeconds) {
    pointer_ = AlongPath(held / dragSeconds, aim);
    Inject(Type::PointerMove, pointer_);
    return;
  }
  // The last move lands on the aim, and the release follows a frame later, as a hand stops first.
  if (!finalMoveSent_) {
    pointer_ = aim;
    Inject(Type::PointerMove, pointer_);
    finalMoveSent_ = true;
    return;
  }
  EndGesture();
}

void AutoPlayer::StepPlace() {
  using Type = engine::PlatformEvent::Type;
  const double now = engine().time.time;
  if (pressed_) {
    if (now - gestureStart_ < tapSeconds) return;
    if (lifted_) {
      EndGesture();
      return;
    }
    Release();
    lifted_ = true;
    liftedAt_ = now;
    return;
  }
  // The lift is taken in the frame after its release; a second tap without it would be a tap of
  // its own on whatever lies at the goal.
  if (now - liftedAt_ < tapSeconds) return;
  Hand* hand = Hand::Of(engine());
  Vec2 at;
  if (!hand || hand->HeldObject() != action_.carried.get() || !PlaceTapPoint(at)) {
    if (hand && hand->Holding()) hand->PutBack();
    EndGesture();
    return;
  }
  pointer_ = at;
  Inject(Type::PointerDown, pointer_);
  pressed_ = true;
  gestureStart_ = now;
}

bool AutoPlayer::PlaceTapPoint(Vec2& out) const {
  const Hand* hand = Hand::Of(engine());
  if (!hand) return false;
  const float w = static_cast<float>(engine().screen.width), h = static_cast<float>(engine().screen.height);
  for (float nudge : kPlaceNudges) {
    for (int k = 0; k < (nudge > 0 ? kPlaceDirections : 1); ++k) {
      const float angle = 6.2831853f * static_cast<float>(k) / kPlaceDirections;
      const Vec3 world = action_.goal + Vec3{nudge * std::cos(angle), nudge * std::sin(angle), 0};
      const Vec2 p = ToScreen(world);
      if (!(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h) || !hand->WouldPlaceAt(world)) continue;
      // The tap must reach the room (an item, a tool or the floor), which hands it to the hand.
      SceneObject* handler = engine::FindHandler(engine().renderer().Pick(p), kTapHooks);
      if (handler && (handler->GetComponent<Item>() || handler->GetComponent<CleaningTool>() || handler->GetComponent<Hand>())) {
        out = p;
        return true;
      }
    }
  }
  return false;
}

void AutoPlayer::Release() {
  Inject(engine::PlatformEvent::Type::PointerUp, pointer_);
  pressed_ = false;
}

void AutoPlayer::EndGesture() {
  if (pressed_) Release();
  pressed_ = false;
  releasedFrame_ = engine().time.frameCount;
  releasedAt_ = engine().time.time;
  if (action_.judge) {
    phase_ = Phase::settling;
  } else {
    // A press that did not lead anywhere (the scene stays) is tried again a little later.
    phase_ = Phase::done;
    nextActionAt_ = releasedAt_ + kEndPauseSeconds;
  }
}

void AutoPlayer::Settle() {
  // The release is handled in the frame after it was injected; its effects start there.
  if (engine().time.frameCount < releasedFrame_ + 2) return;
  const bool waiting = CleaningTool::activeToolNo != 0 || Busy();
  if (waiting && engine().time.time - releasedAt_ < kSettleLimitSeconds) return;
  if (!Succeeded()) Refused();
  phase_ = Phase::idle;
  nextActionAt_ = engine().time.time + pauseSeconds;
}

bool AutoPlayer::Succeeded() const {
  // Of the button presses only the tutorial's hint step is judged: it moves the tutorial on.
  if (action_.button) return Tutorial::TutorialPhase != action_.tutorialPhaseBefore;
  const SceneObject* o = action_.target.get();
  const Item* it = action_.item.get();
  if (!o || !it || o->destroyPending()) return true;
  return !Live(*it);
}

void AutoPlayer::Refused() {
  ++refusals;
  SceneObject* o = action_.target.get();
  int count = 1;
  auto found = std::find_if(attempts_.begin(), attempts_.end(), [&](const Attempts& a) { return a.object == o; });
  if (found != attempts_.end()) count = ++found->count;
  else attempts_.push_back({o, 1});
  const std::string tries = std::to_string(count) + " of " + std::to_string(maxAttempts);
  if (count < maxAttempts) {
    Say(action_.subject + " was refused (attempt " + tries + "); trying again later");
    return;
  }
  givenUp.push_back(action_.subject);
  engine::Log::Error(std::string(kLogPrefix) + "gave up on " + action_.subject + " after " + tries + " attempts were refused");
}

void AutoPlayer::ReportStuck() {
  std::string left;
  for (Item* it : engine().FindComponents<Item>()) {
    if (!Live(*it)) continue;
    left += (left.empty() ? "" : ", ") + it->gameObject().name;
  }
  engine::Log::Error(std::string(kLogPrefix) + "stuck in room " + std::to_string(room) + " with " +
                     std::to_string(GameData::CompletedTasks) + " of " + std::to_string(GameData::TotalTasks) +
                     " tasks done; left: " + (left.empty() ? "nothing it can see" : left));
  outcome = Outcome::stuck;
  phase_ = Phase::done;
}

// ---- the pointer ----

int AutoPlayer::AttemptsOn(const SceneObject* o) const {
  for (const Attempts& a : attempts_)
    if (a.object == o) return a.count;
  return 0;
}

bool AutoPlayer::GivenUp(const SceneObject* o) const { return AttemptsOn(o) >= maxAttempts; }

Vec2 AutoPlayer::ToScreen(Vec3 world) const {
  const Vec2 topLeft = engine().renderer().WorldToScreen().Apply(world.xy());
  return {topLeft.x, static_cast<float>(engine().screen.height) - topLeft.y};
}

std::vector<Vec2> AutoPlayer::ProbePoints(SceneObject& o) const {
  std::vector<Vec2> points;
  auto grid = [&](auto localPoint) {
    for (float v : kProbeShares)
      for (float u : kProbeShares) points.push_back(localPoint(u, v));
  };
  const engine::Transform& t = o.transform();
  const engine::Affine2 world = t.WorldMatrix();
  auto toScreen = [&](Vec2 local) {
    const Vec2 w = world.Apply(local);
    return ToScreen({w.x, w.y, 0});
  };
  if (t.IsRect() && t.RectSize().x > 0 && t.RectSize().y > 0) {
    const engine::Rect r = t.LocalRect();
    grid([&](float u, float v) { return toScreen({r.x + r.w * u, r.y + r.h * v}); });
  } else if (auto* box = dynamic_cast<engine::BoxCollider2D*>(o.GetComponent<engine::Collider2D>())) {
    grid([&](float u, float v) { return toScreen(box->offset + Vec2{box->size.x * (u - 0.5f), box->size.y * (v - 0.5f)}); });
  } else if (auto* collider = o.GetComponent<engine::Collider2D>()) {
    points.push_back(ToScreen({collider->WorldCenter().x, collider->WorldCenter().y, 0}));
  } else {
    points.push_back(ToScreen(t.Position()));
  }
  // Nearest the middle first: the shares are ordered so, but the grid walks rows.
  const Vec2 middle = points.front();
  std::stable_sort(points.begin(), points.end(),
                   [&](Vec2 a, Vec2 b) { return (a - middle).Length() < (b - middle).Length(); });
  return points;
}

bool AutoPlayer::ReachablePoint(SceneObject& o, uint32_t hooks, Vec2& out) const {
  const float w = static_cast<float>(engine().screen.width), h = static_cast<float>(engine().screen.height);
  for (Vec2 p : ProbePoints(o)) {
    if (!(p.x >= 0 && p.x < w && p.y >= 0 && p.y < h)) continue;
    if (engine::FindHandler(engine().renderer().Pick(p), hooks) == &o) {
      out = p;
      return true;
    }
  }
  return false;
}

void AutoPlayer::Inject(engine::PlatformEvent::Type type, Vec2 at) {
  engine::PlatformEvent e{};
  e.type = type;
  e.position = at;
  engine().InjectEvent(e);
}

}  // namespace game
