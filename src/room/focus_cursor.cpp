// The focus cursor: what keys and the pad ask for, the targets the screen offers, moving between
// them, acting on them through the same paths a tap or a drag takes, and the ring that shows it.
#include "room/focus_cursor.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "content/room_names.h"
#include "engine/input/event_system.h"
#include "engine/physics/physics2d.h"
#include "engine/render/renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/ui.h"
#include "room/cleaning_tool.h"
#include "room/hand.h"
#include "room/item.h"
#include "room/messages.h"
#include "room/room_scene.h"
#include "state/player_options.h"

namespace game {

using engine::InputDevice;
using engine::KeyCode;
using engine::PadButton;
using engine::Rect;
using engine::SceneObject;
using engine::Vec2;
using engine::Vec3;

namespace {

constexpr uint32_t kTapHooks = engine::hook::kPointerDown | engine::hook::kPointerClick;
constexpr uint32_t kDragHooks = engine::hook::kDragAny;
// Where on a target a tap is tried, as shares of its rectangle, the middle first.
constexpr Vec2 kProbeShares[] = {{0.5f, 0.5f}, {0.3f, 0.5f}, {0.7f, 0.5f}, {0.5f, 0.3f}, {0.5f, 0.7f},
                                 {0.3f, 0.3f}, {0.7f, 0.7f}, {0.3f, 0.7f}, {0.7f, 0.3f}};
// A move goes to the target ahead whose way there strays least from the direction: the sideways
// part counts this many times the part ahead.
constexpr float kSideWeight = 2.5f;
// Ahead means at least this many pixels ahead.
constexpr float kMinAhead = 1.0f;
// The ring: its canvas sits over everything, its corners this big (reference units, 1080 high),
// standing this far clear of the target, around at least this much.
constexpr const char* kRingLayer = "BLOCK";
constexpr int kRingOrder = 1000;
constexpr float kCornerUnits = 44;
constexpr float kRingMarginUnits = 8;
constexpr float kMinRingUnits = 80;
// A goal's ring is as big as the thing held, or this many pixels for a point.
constexpr float kPointRingPixels = 60;

bool IsMove(FocusCursor::Action a) {
  using A = FocusCursor::Action;
  return a == A::Up || a == A::Down || a == A::Left || a == A::Right;
}

Vec2 DirectionOf(FocusCursor::Action a) {
  using A = FocusCursor::Action;
  switch (a) {
    case A::Up: return {0, 1};
    case A::Down: return {0, -1};
    case A::Left: return {-1, 0};
    case A::Right: return {1, 0};
    default: return {};
  }
}

// The direction held on the keyboard or the d-pad, the first of them when several are.
FocusCursor::Action HeldDirection(const engine::InputState& in) {
  using A = FocusCursor::Action;
  if (in.GetKey(KeyCode::Up) || in.GetKey(KeyCode::W) || in.GetPad(PadButton::DpadUp)) return A::Up;
  if (in.GetKey(KeyCode::Down) || in.GetKey(KeyCode::S) || in.GetPad(PadButton::DpadDown)) return A::Down;
  if (in.GetKey(KeyCode::Left) || in.GetKey(KeyCode::A) || in.GetPad(PadButton::DpadLeft)) return A::Left;
  if (in.GetKey(KeyCode::Right) || in.GetKey(KeyCode::D) || in.GetPad(PadButton::DpadRight)) return A::Right;
  return A::None;
}

Vec2 Clamp(Vec2 p, const engine::Screen& s) {
  return {std::clamp(p.x, 0.0f, static_cast<float>(s.width) - 1), std::clamp(p.y, 0.0f, static_cast<float>(s.height) - 1)};
}

bool OnScreen(Vec2 p, const engine::Screen& s) {
  return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(s.width) && p.y < static_cast<float>(s.height);
}

Rect Around(Vec2 centre, Vec2 size) { return {centre.x - size.x / 2, centre.y - size.y / 2, size.x, size.y}; }

bool LiveItem(const Item& it) {
  const SceneObject& o = it.gameObject();
  const auto* collider = o.GetComponent<engine::Collider2D>();
  return it.enabled() && !it.IsFinished() && !o.destroyPending() && collider && collider->enabled();
}

}  // namespace

FocusCursor* FocusCursor::Of(engine::Engine& e) {
  SceneObject* o = e.Find(kObjectName);
  return o ? o->GetComponent<FocusCursor>() : nullptr;
}

std::vector<FocusCursor::Action> FocusCursor::ActionsOf(const engine::InputState& in, bool inRoom) {
  std::vector<Action> out;
  auto key = [&](KeyCode k, Action a) {
    if (in.GetKeyDown(k)) out.push_back(a);
  };
  auto pad = [&](PadButton b, Action a) {
    if (in.GetPadDown(b)) out.push_back(a);
  };
  key(KeyCode::Up, Action::Up);
  key(KeyCode::W, Action::Up);
  key(KeyCode::Down, Action::Down);
  key(KeyCode::S, Action::Down);
  key(KeyCode::Left, Action::Left);
  key(KeyCode::A, Action::Left);
  key(KeyCode::Right, Action::Right);
  key(KeyCode::D, Action::Right);
  key(KeyCode::Enter, Action::Confirm);
  key(KeyCode::Space, Action::Confirm);
  key(KeyCode::Escape, Action::Back);
  key(KeyCode::Tab, Action::NextGroup);
  key(KeyCode::Digit1, Action::Tool1);
  key(KeyCode::Digit2, Action::Tool2);
  key(KeyCode::Digit3, Action::Tool3);
  key(KeyCode::H, Action::Hint);
  pad(PadButton::DpadUp, Action::Up);
  pad(PadButton::DpadDown, Action::Down);
  pad(PadButton::DpadLeft, Action::Left);
  pad(PadButton::DpadRight, Action::Right);
  pad(PadButton::A, Action::Confirm);
  pad(PadButton::B, Action::Back);
  // Start pauses: in a room the back key is the pause (and closes the pause pop-up again);
  // elsewhere the back key leaves the screen, which Start must not do.
  if (in.GetPadDown(PadButton::Start) && inRoom) out.push_back(Action::Back);
  pad(PadButton::X, Action::NextGroup);
  pad(PadButton::Y, Action::Hint);
  pad(PadButton::LeftShoulder, Action::PreviousTool);
  pad(PadButton::RightShoulder, Action::NextTool);
  return out;
}

// ---- targets ----

std::vector<FocusCursor::Target> FocusCursor::Targets() const {
  engine::Engine& e = engine();
  engine::Renderer& renderer = e.renderer();
  std::vector<Target> out;
  const auto toScreen = [&](Vec3 world) {
    const Vec2 topLeft = renderer.WorldToScreen().Apply(world.xy());
    return Vec2{topLeft.x, static_cast<float>(e.screen.height) - topLeft.y};
  };

  // While something is held, what counts is where it may go.
  if (const Hand* hand = Hand::Of(e); hand && hand->Holding()) {
    auto add = [&](SceneObject* o, Vec2 at, Vec2 size) {
      if (o && OnScreen(at, e.screen)) out.push_back({o, Kind::Goal, Group::Room, Around(at, size), at});
    };
    if (const Item* held = hand->HeldItem()) {
      const Rect own = renderer.ScreenBoundsOf(held->gameObject());
      const Vec2 size{std::max(own.w, kPointRingPixels), std::max(own.h, kPointRingPixels)};
      if (held->itemActionType == ItemActionType::dispose) {
        engine::Physics2D& physics = e.physics();
        const int layer = physics.NameToLayer(names::kTrashLayer);
        for (engine::Collider2D* c : physics.colliders()) {
          SceneObject& bin = c->gameObject();
          if (bin.layer != layer || !c->enabled() || !bin.ActiveInHierarchy() || bin.destroyPending()) continue;
          const Rect r = renderer.ScreenBoundsOf(bin);
          add(&bin, toScreen({c->WorldCenter().x, c->WorldCenter().y, 0}), {std::max(r.w, kPointRingPixels), std::max(r.h, kPointRingPixels)});
        }
      } else {
        add(held->EndPosition.get(), held->EndPosition ? toScreen(held->EndPosition->transform().Position()) : Vec2{}, size);
        for (const auto& alternative : held->alternativeEndPositions)
          if (alternative) add(alternative.get(), toScreen(alternative->transform().Position()), size);
      }
    } else if (hand->HeldTool()) {
      for (Item* dirt : e.FindComponents<Item>()) {
        if (dirt->itemActionType != ItemActionType::clean || !LiveItem(*dirt)) continue;
        const auto* c = dirt->gameObject().GetComponent<engine::Collider2D>();
        const Rect r = renderer.ScreenBoundsOf(dirt->gameObject());
        add(&dirt->gameObject(), toScreen({c->WorldCenter().x, c->WorldCenter().y, 0}), {std::max(r.w, kPointRingPixels), std::max(r.h, kPointRingPixels)});
      }
    }
    return out;
  }

  // Otherwise whatever a tap or a drag could use now, where a press would reach it.
  struct Candidate {
    Target target;
    uint32_t hooks;
  };
  std::vector<Candidate> candidates;
  e.ForEachObject([&](SceneObject& o) {
    if (!o.ActiveInHierarchy() || o.destroyPending()) return;
    if (auto* button = o.GetComponent<engine::Button>(); button && button->enabled() && button->IsInteractable()) {
      candidates.push_back({{&o, Kind::Button, Group::Hud, renderer.ScreenBoundsOf(o), {}}, kTapHooks});
    } else if (auto* item = o.GetComponent<Item>(); item && LiveItem(*item)) {
      if (item->TakesDrag()) candidates.push_back({{&o, Kind::Lift, Group::Room, renderer.ScreenBoundsOf(o), {}}, kDragHooks});
      else if (item->TapActs()) candidates.push_back({{&o, Kind::Tap, Group::Room, renderer.ScreenBoundsOf(o), {}}, kTapHooks});
    } else if (auto* tool = o.GetComponent<CleaningTool>(); tool && tool->enabled() && tool->MayLift()) {
      candidates.push_back({{&o, Kind::Tool, Group::Tools, renderer.ScreenBoundsOf(o), {}}, kDragHooks});
    }
  });
  std::vector<Vec2> probes;
  for (const Candidate& c : candidates)
    for (Vec2 share : kProbeShares) probes.push_back({c.target.rect.x + c.target.rect.w * share.x, c.target.rect.y + c.target.rect.h * share.y});
  const std::vector<SceneObject*> hits = renderer.PickEach(probes);
  constexpr size_t kProbes = std::size(kProbeShares);
  for (size_t i = 0; i < candidates.size(); ++i) {
    for (size_t k = 0; k < kProbes; ++k) {
      const Vec2 p = probes[i * kProbes + k];
      if (!OnScreen(p, e.screen) || engine::FindHandler(hits[i * kProbes + k], candidates[i].hooks) != candidates[i].target.object.get()) continue;
      Target t = candidates[i].target;
      t.point = p;
      out.push_back(t);
      break;
    }
  }
  return out;
}

std::optional<FocusCursor::Target> FocusCursor::NeighbourFrom(const SceneObject* from, Vec2 at, Action direction,
                                                             const std::vector<Target>& targets) {
  const Vec2 d = DirectionOf(direction);
  if (d.x == 0 && d.y == 0) return std::nullopt;
  const Target* best = nullptr;
  float bestScore = std::numeric_limits<float>::infinity();
  for (const Target& t : targets) {
    if (t.object.get() == from) continue;
    const Vec2 v = t.point - at;
    const float ahead = v.x * d.x + v.y * d.y;
    if (ahead < kMinAhead) continue;
    const float side = std::abs(v.x * d.y - v.y * d.x);
    const float score = ahead + kSideWeight * side;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (best) return *best;
  // Nothing further that way: round to the far side, to the one most in line with the cursor.
  for (const Target& t : targets) {
    if (t.object.get() == from) continue;
    const Vec2 v = t.point - at;
    const float behind = -(v.x * d.x + v.y * d.y);
    const float side = std::abs(v.x * d.y - v.y * d.x);
    const float score = kSideWeight * side - behind;
    if (score < bestScore) {
      bestScore = score;
      best = &t;
    }
  }
  if (best) return *best;
  return std::nullopt;
}

FocusCursor::Action FocusCursor::WayTo(const SceneObject* want) const {
  using A = Action;
  const std::vector<Target> targets = Targets();
  const auto index = [&](const SceneObject* o) -> int {
    for (size_t i = 0; i < targets.size(); ++i)
      if (targets[i].object.get() == o) return static_cast<int>(i);
    return -1;
  };
  const int goal = index(want);
  if (goal < 0) return A::None;
  // Breadth first over the moves the cursor itself would make, from where it is now.
  constexpr A kMoves[] = {A::Up, A::Down, A::Left, A::Right};
  std::vector<A> firstMove(targets.size(), A::None);
  std::vector<bool> seen(targets.size(), false);
  std::deque<int> queue;
  auto visit = [&](const SceneObject* from, Vec2 at, A first) {
    for (A move : kMoves) {
      const std::optional<Target> next = NeighbourFrom(from, at, move, targets);
      if (!next) continue;
      const int i = index(next->object.get());
      if (i < 0 || seen[static_cast<size_t>(i)]) continue;
      seen[static_cast<size_t>(i)] = true;
      firstMove[static_cast<size_t>(i)] = first == A::None ? move : first;
      queue.push_back(i);
    }
  };
  visit(focus_.get(), position_, A::None);
  while (!queue.empty()) {
    const int i = queue.front();
    queue.pop_front();
    if (i == goal) return firstMove[static_cast<size_t>(i)];
    const Target& t = targets[static_cast<size_t>(i)];
    visit(t.object.get(), t.point, firstMove[static_cast<size_t>(i)]);
  }
  return A::None;
}

// ---- frame ----

void FocusCursor::Awake() {
  engine().DontDestroyOnLoad(&gameObject());
  engine().AddSceneLoadedListener(this, [this](const std::string&) { OnSceneLoaded(); });
}

void FocusCursor::OnSceneLoaded() {
  focus_.reset();
  held_ = Action::None;
  slideStart_ = -1;
  position_ = {static_cast<float>(engine().screen.width) / 2, static_cast<float>(engine().screen.height) / 2};
  if (shown_) Refocus(Targets());
  DrawRing();
}

double FocusCursor::NextActiveTime(double now) const {
  if (!shown_) return kIdle;
  if (gliding_ || (slideStart_ >= 0 && now < slideStart_ + kSlideSeconds)) return now;
  if (held_ != Action::None) return std::max(now, repeatAt_);
  return kIdle;
}

void FocusCursor::Update() {
  engine::InputState& in = engine().input;
  if (in.lastDevice == InputDevice::Pointer) {
    // A touch or a mouse move takes over; what the cursor holds stays with the hand for the pointer.
    if (shown_) Show(false);
    held_ = Action::None;
    gliding_ = false;
    return;
  }
  // The pad in charge unplugged while the cursor held something: it goes back, as the back button
  // would put it, for no one is left to place it.
  if (in.padLost && in.lastDevice == InputDevice::Pad)
    if (Hand* hand = Hand::Of(engine()); hand && hand->Holding()) hand->PutBack();
  const bool wasShown = shown_;
  if (!shown_) Show(true);

  bool backKeyLeft = true;
  const bool inRoom = engine().ActiveSceneName() == names::kRoomScene;
  for (Action a : ActionsOf(in, inRoom)) {
    // The first press that shows the cursor only shows it: the player has not seen where it is.
    if (!wasShown && (IsMove(a) || a == Action::Confirm)) continue;
    switch (a) {
      case Action::Back: Back(backKeyLeft); break;
      default:
        if (IsMove(a)) {
          Move(a);
          held_ = a;
          repeatAt_ = engine().time.time + kRepeatDelay;
        } else {
          switch (a) {
            case Action::Confirm: Confirm(); break;
            case Action::NextGroup: NextGroup(); break;
            case Action::Tool1: PickTool(1); break;
            case Action::Tool2: PickTool(2); break;
            case Action::Tool3: PickTool(3); break;
            case Action::NextTool: StepTool(1); break;
            case Action::PreviousTool: StepTool(-1); break;
            case Action::Hint: Hint(); break;
            default: break;
          }
        }
        break;
    }
  }
  // The pad's back button (and start, in a room) is the back key for the rest of the game; a back
  // the cursor used for itself is not.
  if (backKeyLeft && (in.GetPadDown(PadButton::B) || (in.GetPadDown(PadButton::Start) && inRoom)))
    in.keysDown.insert(KeyCode::Escape);

  // A held direction repeats.
  const Action dir = HeldDirection(in);
  if (dir != held_) {
    held_ = dir;
    repeatAt_ = engine().time.time + kRepeatDelay;
  } else if (dir != Action::None && engine().time.time + 1e-9 >= repeatAt_) {
    Move(dir);
    repeatAt_ += kRepeatInterval;
    if (repeatAt_ < engine().time.time) repeatAt_ = engine().time.time + kRepeatInterval;
  }

  gliding_ = in.stick.x != 0 || in.stick.y != 0;
  if (gliding_) Glide(in.stick, engine().time.deltaTime);

  // The focused thing may have gone (finished, closed, covered): the nearest one takes its place.
  SceneObject* f = focus_.get();
  if (!f || !f->ActiveInHierarchy() || f->destroyPending()) {
    if (focus_ || !wasShown) Refocus(Targets());
  } else if (const Item* it = f->GetComponent<Item>(); it && it->IsFinished()) {
    Refocus(Targets());
  }
  DrawRing();
}

void FocusCursor::Show(bool shown) {
  shown_ = shown;
  if (shown) Refocus(Targets());
  DrawRing();
}

void FocusCursor::Refocus(const std::vector<Target>& targets) {
  for (const Target& t : targets)
    if (t.object == focus_) {
      FocusOn(t);
      return;
    }
  const Target* nearest = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const Target& t : targets) {
    const float d = (t.point - position_).Length();
    if (d < bestDistance) {
      bestDistance = d;
      nearest = &t;
    }
  }
  if (nearest) FocusOn(*nearest);
  else focus_.reset();
}

void FocusCursor::FocusOn(const Target& t) {
  if (t.object != focus_) {
    slideFrom_ = ringRect_;
    slideStart_ = PlayerOptions::ReducedMotion() || !focus_ ? -1 : engine().time.time;
  }
  focus_ = t.object;
  ringRect_ = t.rect;
  MoveTo(t.point);
}

void FocusCursor::MoveTo(Vec2 point) {
  position_ = Clamp(point, engine().screen);
  if (Hand* hand = Hand::Of(engine()); hand && hand->Holding()) hand->MoveTo(WorldAt(position_));
}

Vec3 FocusCursor::WorldAt(Vec2 screen) const {
  engine::Camera* cam = engine().renderer().MainCamera();
  return cam ? cam->ScreenToWorldPoint({screen.x, screen.y, Item::kDragDepth}) : Vec3{};
}

// ---- actions ----

namespace {

// A text or list that scrolls up and down on the screen in front (a press at its middle reaches
// it) takes Up and Down a third of its height at a time, until it is at that end.
bool ScrollsFirst(engine::Engine& e, FocusCursor::Action direction) {
  if (direction != FocusCursor::Action::Up && direction != FocusCursor::Action::Down) return false;
  for (engine::ScrollRect* s : e.FindComponents<engine::ScrollRect>()) {
    SceneObject& view = s->gameObject();
    if (!s->enabled() || !s->vertical || s->horizontal || !view.ActiveInHierarchy()) continue;
    const Rect r = e.renderer().ScreenBoundsOf(view);
    if (engine::FindHandler(e.renderer().Pick({r.x + r.w / 2, r.y + r.h / 2}), kDragHooks) != &view) continue;
    const float step = view.transform().RectSize().y / 3;
    if (s->ScrollBy({0, direction == FocusCursor::Action::Down ? step : -step})) return true;
  }
  return false;
}

}  // namespace

void FocusCursor::Move(Action direction) {
  if (ScrollsFirst(engine(), direction)) return;
  const std::vector<Target> targets = Targets();
  // A focus that is no longer there is replaced first, so that the move starts from what is seen.
  if (std::none_of(targets.begin(), targets.end(), [&](const Target& t) { return t.object == focus_; }) && focus_) {
    Refocus(targets);
    return;
  }
  if (std::optional<Target> next = Neighbour(direction, targets)) FocusOn(*next);
  else if (!focus_) Refocus(targets);
}

void FocusCursor::Glide(Vec2 stick, float dt) {
  const float speed = kGlideSpeed * static_cast<float>(engine().screen.height);
  MoveTo(position_ + stick * (speed * dt));
  // What lies under the cursor is focused; the smallest where several overlap.
  std::optional<Target> under;
  for (const Target& t : Targets())
    if (t.rect.Contains(position_) && (!under || t.rect.w * t.rect.h < under->rect.w * under->rect.h)) under = t;
  if (under) {
    if (under->object != focus_) slideStart_ = -1;
    focus_ = under->object;
    ringRect_ = under->rect;
  } else {
    focus_.reset();
    ringRect_ = Around(position_, {kPointRingPixels, kPointRingPixels});
  }
}

bool FocusCursor::StillReaches(const Target& t) const {
  const uint32_t hooks = t.kind == Kind::Lift || t.kind == Kind::Tool ? kDragHooks : kTapHooks;
  return engine::FindHandler(engine().renderer().Pick(t.point), hooks) == t.object.get();
}

bool FocusCursor::Tap(const Target& t) {
  if (!StillReaches(t)) return false;
  engine().events().ClickAt(t.point);
  return true;
}

void FocusCursor::Confirm() {
  Hand* hand = Hand::Of(engine());
  if (hand && hand->Holding()) {
    // Let go where the cursor is, by the drop's rules: placed, or refused with the error sound.
    hand->MoveTo(WorldAt(position_));
    hand->Place();
    return;
  }
  const std::vector<Target> targets = Targets();
  auto found = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == focus_; });
  if (found == targets.end()) return;
  const Target t = *found;
  switch (t.kind) {
    case Kind::Button:
    case Kind::Tap: Tap(t); break;
    case Kind::Lift:
      if (hand && StillReaches(t))
        if (Item* it = t.object->GetComponent<Item>()) hand->Lift(*it);
      break;
    case Kind::Tool:
      if (hand && StillReaches(t))
        if (CleaningTool* tool = t.object->GetComponent<CleaningTool>()) hand->Lift(*tool);
      break;
    case Kind::Goal: break;
  }
}

void FocusCursor::Back(bool& backKeyLeft) {
  Hand* hand = Hand::Of(engine());
  if (!hand || !hand->Holding()) return;
  SceneObject* held = hand->HeldObject();
  hand->PutBack();
  // The back key put the held thing back; it does not also pause or close anything.
  engine().input.keysDown.erase(KeyCode::Escape);
  backKeyLeft = false;
  focus_ = held;
  if (held) {
    ringRect_ = engine().renderer().ScreenBoundsOf(*held);
    position_ = ringRect_.Center();
  }
}

void FocusCursor::NextGroup() {
  const std::vector<Target> targets = Targets();
  if (targets.empty()) return;
  auto current = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object == focus_; });
  // The first of each group in reading order: top to bottom, then left to right.
  auto first = [&](Group g) -> const Target* {
    const Target* best = nullptr;
    for (const Target& t : targets) {
      if (t.group != g) continue;
      if (!best || t.point.y > best->point.y + 1 || (std::abs(t.point.y - best->point.y) <= 1 && t.point.x < best->point.x)) best = &t;
    }
    return best;
  };
  if (Hand* hand = Hand::Of(engine()); hand && hand->Holding()) {
    // Holding, every target is a goal: the next one in turn.
    const size_t at = current == targets.end() ? 0 : static_cast<size_t>(current - targets.begin()) + 1;
    FocusOn(targets[at % targets.size()]);
    return;
  }
  constexpr Group kOrder[] = {Group::Room, Group::Tools, Group::Hud};
  const int from = current == targets.end() ? -1 : static_cast<int>(current->group);
  for (int step = 1; step <= 3; ++step) {
    const Group g = kOrder[((from < 0 ? 0 : from) + step - (from < 0 ? 1 : 0)) % 3];
    if (const Target* t = first(g)) {
      FocusOn(*t);
      return;
    }
  }
}

void FocusCursor::PickTool(int toolNo) {
  Hand* hand = Hand::Of(engine());
  CleaningTool* tool = nullptr;
  for (CleaningTool* t : engine().FindComponents<CleaningTool>())
    if (t->ToolNo == toolNo && t->enabled()) tool = t;
  if (!tool || !hand) return;
  if (hand->Holding()) {
    if (hand->HeldTool() == tool) return;
    // One hand: what is held goes back, and the tool is taken with the next press.
    bool unused = true;
    Back(unused);
  }
  const std::vector<Target> targets = Targets();
  auto found = std::find_if(targets.begin(), targets.end(), [&](const Target& t) { return t.object.get() == &tool->gameObject(); });
  if (found == targets.end()) return;
  const Target t = *found;
  FocusOn(t);
  if (StillReaches(t)) hand->Lift(*tool);
}

void FocusCursor::StepTool(int step) {
  Hand* hand = Hand::Of(engine());
  int current = 0;
  if (hand && hand->HeldTool()) current = hand->HeldTool()->ToolNo;
  else if (SceneObject* f = focus_.get())
    if (const CleaningTool* t = f->GetComponent<CleaningTool>()) current = t->ToolNo;
  constexpr int kTools = 3;
  const int next = current == 0 ? (step > 0 ? 1 : kTools) : ((current - 1 + step + kTools) % kTools) + 1;
  PickTool(next);
}

void FocusCursor::Hint() {
  SceneObject* camera = MainCameraObject();
  RoomScene* scene = camera ? camera->GetComponent<RoomScene>() : nullptr;
  if (!scene || !scene->btnHintsLeft) return;
  // Through the hint button itself, as a tap on it: its cost, its video offer and its blockers hold.
  for (const Target& t : Targets())
    if (t.object.get() == &scene->btnHintsLeft->gameObject()) {
      Tap(t);
      return;
    }
}

// ---- the ring ----

void FocusCursor::BuildRing() {
  engine::Engine& e = engine();
  e.BeginBuild();
  SceneObject& root = e.CreateUIObject("FocusRing");
  auto& canvas = root.AddComponent<engine::Canvas>();
  canvas.sortingLayerName = kRingLayer;
  canvas.sortingOrder = kRingOrder;
  canvas.overrideSorting = true;
  canvas.minHeightDp = minHeightDp;
  for (int k = 0; k < 4; ++k) {
    SceneObject& corner = e.CreateUIObject("Corner", &root);
    corner.transform().SetAnchors({0, 0}, {0, 0});
    corner.transform().SetPivot({0.5f, 0.5f});
    corner.transform().SetSizeDelta({kCornerUnits, kCornerUnits});
    // The picture is the upper-left corner; the others are it turned clockwise.
    corner.transform().SetLocalRotation(-90.0f * static_cast<float>(k));
    auto& image = corner.AddComponent<engine::Image>();
    image.sprite = cornerSprite;
    image.raycastTarget = false;
    corners_[k] = &image;
  }
  e.EndBuild();
  e.DontDestroyOnLoad(&root);
  ring_ = &root;
}

void FocusCursor::DrawRing() {
  const bool visible = shown_ && (focus_ || gliding_);
  // Made when first shown: a game played by pointer alone never has it.
  if (!ring_ && visible) BuildRing();
  SceneObject* ring = ring_.get();
  if (!ring) return;
  if (ring->ActiveSelf() != visible) ring->SetActive(visible);
  if (!visible) return;

  Rect target = ringRect_;
  // Things that move by themselves (a tool flying home) are followed; a goal is a fixed spot.
  if (SceneObject* f = focus_.get()) {
    const Hand* hand = Hand::Of(engine());
    if (!(hand && hand->Holding())) target = engine().renderer().ScreenBoundsOf(*f);
  }
  const double now = engine().time.time;
  if (slideStart_ >= 0) {
    const float u = static_cast<float>((now - slideStart_) / kSlideSeconds);
    if (u >= 1) {
      slideStart_ = -1;
    } else {
      const float s = 1 - (1 - u) * (1 - u);  // eases out
      target = {slideFrom_.x + (target.x - slideFrom_.x) * s, slideFrom_.y + (target.y - slideFrom_.y) * s,
                slideFrom_.w + (target.w - slideFrom_.w) * s, slideFrom_.h + (target.h - slideFrom_.h) * s};
    }
  }
  const engine::Screen& screen = engine().screen;
  const auto* canvas = ring->GetComponent<engine::Canvas>();
  const float layoutHeight = canvas ? canvas->LayoutHeight(screen.height, screen.density) : engine::Canvas::kReferenceHeight;
  const float units = layoutHeight / static_cast<float>(std::max(1, screen.height));
  Vec2 centre = target.Center() * units;
  const float w = std::max(target.w * units + 2 * kRingMarginUnits, kMinRingUnits);
  const float h = std::max(target.h * units + 2 * kRingMarginUnits, kMinRingUnits);
  const float c = kCornerUnits / 2;
  const Vec2 at[4] = {{centre.x - w / 2 + c, centre.y + h / 2 - c},
                      {centre.x + w / 2 - c, centre.y + h / 2 - c},
                      {centre.x + w / 2 - c, centre.y - h / 2 + c},
                      {centre.x - w / 2 + c, centre.y - h / 2 + c}};
  for (int k = 0; k < 4; ++k)
    if (engine::Image* image = corners_[k].get()) image->gameObject().transform().SetAnchoredPosition(at[k]);
}

}  // namespace game
