// Pop-up and button animation controllers. They are immutable, so one copy of each serves every
// panel and button in every scene.
#include "frontend/popup_animations.h"

#include <memory>

#include "engine/scene/engine.h"
#include "state/player_options.h"

namespace game {

namespace {

using engine::AnimEvent;
using engine::AnimKey;
using engine::AnimProperty;
using engine::AnimState;
using engine::AnimTrack;
using engine::AnimTransition;
using engine::Ease;

constexpr const char* kHolder = "AnimationHolder";
constexpr float kPoseSeconds = 0.01f;  // states that only hold a pose

AnimTrack Alpha(float from, float to, float seconds) {
  return AnimTrack{"", AnimProperty::CanvasGroupAlpha, {AnimKey(0, from), AnimKey(seconds, to)}, Ease::Linear};
}

AnimTrack Scale(const char* path, float from, float to, float seconds, Ease ease) {
  return AnimTrack{path, AnimProperty::LocalScale, {AnimKey(0, from, from, 1), AnimKey(seconds, to, to, 1)}, ease};
}

AnimState State(const char* name, float length, std::vector<AnimTrack> tracks, std::vector<AnimEvent> events,
                const char* next) {
  AnimState s;
  s.name = name;
  s.length = length;
  s.loop = false;
  s.tracks = std::move(tracks);
  s.events = std::move(events);
  s.next = next;
  return s;
}

AnimTransition OnTrigger(const char* from, const char* to, const char* trigger) {
  return AnimTransition{from, to, trigger, "", true};
}

AnimTransition OnBool(const char* from, const char* to, const char* flag, bool value) {
  return AnimTransition{from, to, "", flag, value};
}

// Calm: the same states and times, the panel only fading in and out at its full size.
std::shared_ptr<const engine::AnimatorController> BuildPopUp(bool calm) {
  using namespace popup_anim;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = calm ? "PopUpCalm" : "PopUp";
  c->defaultState = "Closed";
  const float hidden = calm ? 1.0f : kHiddenScale;
  c->states = {
      State("Closed", kPoseSeconds, {Alpha(0, 0, kPoseSeconds), Scale(kHolder, hidden, hidden, kPoseSeconds, Ease::Linear)}, {}, ""),
      State("Open", kOpenSeconds, {Alpha(0, 1, kOpenSeconds), Scale(kHolder, hidden, 1, kOpenSeconds, calm ? Ease::Linear : Ease::Back)},
            {AnimEvent{-1, "MenuOpened", {}}}, "Shown"),
      State("Shown", kPoseSeconds, {Alpha(1, 1, kPoseSeconds), Scale(kHolder, 1, 1, kPoseSeconds, Ease::Linear)}, {}, ""),
      State("Close", kCloseSeconds, {Alpha(1, 0, kCloseSeconds), Scale(kHolder, 1, hidden, kCloseSeconds, Ease::In)},
            {AnimEvent{-1, "MenuClosed", {}}}, "Closed"),
  };
  // From any state: asking again while a pop-up animates restarts the animation asked for, so its
  // end event (which releases the input blocker) always comes.
  c->transitions = {OnTrigger("", "Open", "tOpen"), OnTrigger("", "Close", "tClose")};
  return c;
}

std::shared_ptr<const engine::AnimatorController> BuildButtonPress() {
  using namespace popup_anim;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "ButtonPress";
  c->defaultState = "Normal";
  c->states = {
      State("Normal", kPoseSeconds, {Scale("", 1, 1, kPoseSeconds, Ease::Linear)}, {}, ""),
      State("Pressed", kPressSeconds, {Scale("", 1, kPressedScale, kPressSeconds, Ease::Out)}, {}, ""),
      State("Released", kReleaseSeconds, {Scale("", kPressedScale, 1, kReleaseSeconds, Ease::Back)}, {}, "Normal"),
      State("Highlighted", kReleaseSeconds, {Scale("", kPressedScale, 1, kReleaseSeconds, Ease::Out)}, {}, "Normal"),
  };
  // The trigger comes first: a finger sliding off clears the bool and fires it in the same frame,
  // and it must win over the plain release.
  c->transitions = {OnTrigger("", "Highlighted", "Highlighted"), OnBool("", "Pressed", "bPointerIn", true),
                    OnBool("Pressed", "Released", "bPointerIn", false)};
  return c;
}

}  // namespace

engine::AnimatorControllerPtr PopUpController(bool calm) {
  static const engine::AnimatorControllerPtr lively = BuildPopUp(false), quiet = BuildPopUp(true);
  return calm ? quiet : lively;
}

engine::AnimatorControllerPtr PopUpController() { return PopUpController(PlayerOptions::ReducedMotion()); }

void ApplyPopUpMotion(engine::Engine& e) {
  const engine::AnimatorControllerPtr wanted = PopUpController();
  // The states are named alike, so a panel that is open stays open with the other controller.
  e.ForEachObject([&](engine::SceneObject& o) {
    for (engine::Animator* a : o.GetComponents<engine::Animator>())
      if (a->controller == PopUpController(false) || a->controller == PopUpController(true)) a->controller = wanted;
  });
}

engine::AnimatorControllerPtr ButtonPressController() {
  static const engine::AnimatorControllerPtr controller = BuildButtonPress();
  return controller;
}

}  // namespace game
