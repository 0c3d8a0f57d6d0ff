// Animation controllers.
#include "engine/anim/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"

namespace engine {

// Names are compared in list order, so of two states with one name the first is found. The pointer
// leads into `states` and holds only while that vector is unchanged; null means no such state.
const AnimState* AnimatorController::Find(std::string_view state) const {
  for (const auto& s : states)
    if (s.name == state) return &s;
  return nullptr;
}

// A flag that was never set reads as false, and asking for it does not add it to the map.
bool Animator::GetBool(std::string_view name) const {
  auto it = bools_.find(std::string(name));
  return it != bools_.end() && it->second;
}

void Animator::Awake() {
  // A Play made before Awake has already chosen a state, which the default must not replace.
  if (controller && state_.empty()) Enter(controller->defaultState);
}

// An unknown name leaves the current state running. Naming the state already playing starts it
// again from 0.
void Animator::Play(std::string_view state) {
  if (!controller || !controller->Find(state)) {
    Log::Warning("Animator.Play: state '" + std::string(state) + "' could not be found");
    return;
  }
  Enter(std::string(state));
}

// Sets the state and its clock together but poses nothing; the objects change at the next Apply.
// The name is not checked here, so users of `state_` look it up again and cope with null.
void Animator::Enter(const std::string& state) {
  state_ = state;
  time_ = 0;
}

float Animator::CurrentStateLength() const {
  const AnimState* s = controller ? controller->Find(state_) : nullptr;
  return s ? s->length : 1.0f;
}

float Animator::NormalizedTime() const {
  float len = CurrentStateLength();
  // A state of zero length counts as finished, which also avoids dividing by zero.
  return len > 0 ? time_ / len : 1.0f;
}

namespace {
// Maps progress 0..1 onto a blend factor that is 0 at the start and 1 at the end for every curve.
float Eased(Ease e, float t) {
  switch (e) {
    case Ease::InOut: return t * t * (3 - 2 * t);
    case Ease::Out: return 1 - (1 - t) * (1 - t);
    case Ease::In: return t * t;
    case Ease::Back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      // Runs past the target and settles back: t = 0.5 already gives about 1.09, so sampled values
      // can go beyond the later key.
      return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
    }
    default: return t;
  }
}

// Keys must be in rising time order, since the scan stops at the first key not before `time`.
// Outside the keys the nearest end key holds; with no keys `out` stays as the caller filled it.
void Sample(const AnimTrack& tr, float time, float out[4]) {
  const auto& k = tr.keys;
  if (k.empty()) return;
  if (time <= k.front().time) {
    std::copy(k.front().v, k.front().v + 4, out);
    return;
  }
  for (size_t i = 1; i < k.size(); ++i) {
    if (time <= k[i].time) {
      float span = k[i].time - k[i - 1].time;
      float t = span > 0 ? Eased(tr.ease, (time - k[i - 1].time) / span) : 1.0f;
      // Keys of 10 at 1 s and 20 at 3 s, sampled at 2 s, give t = 0.5 and so 15 when linear;
      // Ease::In turns t into 0.25 and the value into 12.5.
      for (int j = 0; j < 4; ++j) out[j] = k[i - 1].v[j] + (k[i].v[j] - k[i - 1].v[j]) * t;
      return;
    }
  }
  std::copy(k.back().v, k.back().v + 4, out);
}
}  // namespace

void Animator::Apply() {
  const AnimState* s = controller ? controller->Find(state_) : nullptr;
  if (!s) return;
  for (const AnimTrack& tr : s->tracks) {
    SceneObject* target = tr.path.empty() ? &gameObject() : gameObject().Find(tr.path);
    // A path that finds no child skips just this track; the others still apply.
    if (!target) continue;
    float v[4] = {0, 0, 0, 0};
    Sample(tr, time_, v);
    Transform& t = target->transform();
    switch (tr.property) {
      // A third value of 0 becomes 1, so a key given only x and y, such as 2 and 3, scales by (2,
      // 3, 1) and does not flatten z.
      case AnimProperty::LocalScale: t.SetLocalScale({v[0], v[1], v[2] == 0 ? 1 : v[2]}); break;
      case AnimProperty::LocalPosition: t.SetLocalPosition({v[0], v[1], v[2]}); break;
      case AnimProperty::AnchoredPosition: t.SetAnchoredPosition({v[0], v[1]}); break;
      case AnimProperty::LocalRotation: t.SetLocalRotation(v[0]); break;
      case AnimProperty::ImageAlpha:
        if (auto* img = target->GetComponent<Image>()) img->color.a = v[0];
        break;
      case AnimProperty::ImageColor:
        if (auto* img = target->GetComponent<Image>()) img->color = {v[0], v[1], v[2], v[3]};
        break;
      case AnimProperty::ImageFill:
        if (auto* img = target->GetComponent<Image>()) img->fillAmount = v[0];
        break;
      case AnimProperty::TextAlpha:
        if (auto* tx = target->GetComponent<Text>()) tx->color.a = v[0];
        break;
      case AnimProperty::CanvasGroupAlpha:
        if (auto* g = target->GetComponent<CanvasGroup>()) g->alpha = v[0];
        break;
      case AnimProperty::SpriteAlpha:
        if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->color.a = v[0];
        break;
      case AnimProperty::SpriteColor:
        if (auto* sr = target->GetComponent<SpriteRenderer>()) sr->color = {v[0], v[1], v[2], v[3]};
        break;
      case AnimProperty::Active:
        // The animator's own object is left out, so a track cannot switch off the object that runs
        // it. For children, 0.5 is the threshold between off and on.
        if (target != &gameObject()) target->SetActive(v[0] > 0.5f);
        break;
    }
  }
}

// Runs one frame in a fixed order: take a transition, advance the clock, send the events passed,
// handle the state's end, then pose.
void Animator::EngineTick(float dt) {
  if (!controller) return;
  if (state_.empty()) Enter(controller->defaultState);
  for (const AnimTransition& tr : controller->transitions) {
    if (!tr.from.empty() && tr.from != state_) continue;
    bool fire = false;
    if (!tr.trigger.empty()) {
      if (triggers_.count(tr.trigger)) {
        // Only the transition that fires uses up its trigger. A trigger that no transition from
        // this state wants stays set for a later one.
        triggers_.erase(tr.trigger);
        fire = true;
      }
    } else if (!tr.boolName.empty()) {
      // Without the check against `tr.to`, a flag that stays set would enter the same state on
      // every tick and hold its clock at the start.
      fire = GetBool(tr.boolName) == tr.boolValue && state_ != tr.to;
    }
    if (fire) {
      Enter(tr.to);
      // At most one transition is taken per tick, and the earlier in the list wins.
      break;
    }
  }
  const AnimState* s = controller->Find(state_);
  if (!s) return;
  float before = time_;
  time_ += dt;
  // An event's receiver may destroy this animator or change its state. The reference and the
  // copied name let the loop notice either before it touches members or `s` again.
  Ref<Animator> self(this);
  std::string entered = state_;
  for (const AnimEvent& ev : s->events) {
    float at = ev.time < 0 ? s->length : ev.time;
    // The window excludes its start and includes its end, so an event at 0.5 fires in the tick
    // from 0.3 to 0.5 and not again in the one from 0.5 to 0.7.
    if (at > before && at <= time_) {
      if (gameObject().SendMessage(ev.method, ev.arg) == 0)
        Log::Error("AnimationEvent '" + ev.method + "' on animation '" + s->name + "' has no receiver! Are you missing a component?");
      if (!self || state_ != entered) return;
    }
  }
  if (time_ >= s->length) {
    if (s->loop && s->length > 0) {
      // The surplus is kept so that a loop does not drift: 1.3 s into a 1 s state becomes 0.3 s.
      time_ = std::fmod(time_, s->length);
    } else if (!s->next.empty()) {
      // The last pose must be set before leaving, because the next state may have no track for the
      // same property and would leave it short of its end value.
      Apply();
      Enter(s->next);
      return;
    } else {
      time_ = std::max(time_, s->length);
    }
  }
  Apply();
}

namespace {
// Whether a track's value changes over the state: a single key, or keys all alike, hold one pose.
bool Moves(const AnimTrack& t) {
  // With no keys the loop body does not run, so front() is not called on an empty vector.
  for (const AnimKey& k : t.keys)
    for (int i = 0; i < 4; ++i)
      if (k.v[i] != t.keys.front().v[i]) return true;
  return false;
}
}  // namespace

// Repeats the decisions of EngineTick without changing anything, so a change to the transition or
// end rules there has to be made here too.
double Animator::NextActiveTime(double now) const {
  if (!controller) return kIdle;
  if (state_.empty()) return now;
  for (const AnimTransition& tr : controller->transitions) {
    if (!tr.from.empty() && tr.from != state_) continue;
    if (!tr.trigger.empty() ? triggers_.count(tr.trigger) != 0 : !tr.boolName.empty() && GetBool(tr.boolName) == tr.boolValue && state_ != tr.to)
      return now;
  }
  const AnimState* s = controller->Find(state_);
  if (!s) return kIdle;
  const bool loops = s->loop && s->length > 0;
  if (!loops && time_ >= s->length) return s->next.empty() ? kIdle : now;
  // One changing track is enough to need a tick every frame.
  if (std::any_of(s->tracks.begin(), s->tracks.end(), Moves)) return now;
  // It holds one pose: what comes is its next event, or its end (where the next state begins).
  double next = !loops && !s->next.empty() ? now + (s->length - time_) : kIdle;
  for (const AnimEvent& ev : s->events) {
    const float at = ev.time < 0 ? s->length : ev.time;
    // The nearest coming event wins: at 0.4 s, with events at 1 s and 2 s, the animator is due in
    // 0.6 s.
    if (at > time_) next = std::min(next, now + (at - time_));
    else if (loops) next = std::min(next, now + (s->length - time_) + at);
  }
  return next;
}

}  // namespace engine
