// Pop-up and button animation controllers. They are immutable, so one copy of each serves every
// panel and button in every scene.
#include "frontend/popup_animations.h"

#include <memory>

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

std::shared_ptr<const engine::AnimatorController> BuildPopUp() {
  using namespace popup_anim;
  auto c = std::make_shared<engine::AnimatorController>();
  c->name = "PopUp";
  c->defaultState = "Closed";
  c->states = {
      State("Closed", kPoseSeconds, {Alpha(0, 0, kPoseSeconds), Scale(kHolder, kHiddenScale, kHiddenScale, kPoseSeconds, Ease::Linear)},
            {}, ""),
      State("Open", kOpenSeconds, {Alpha(0, 1, kOpenSeconds), Scale(kHolder, kHiddenScale, 1, kOpenSeconds, Ease::Back)},
            {AnimEvent{-1, "MenuOpened", {}}}, "Shown"),
      State("Shown", kPoseSeconds, {Alpha(1, 1, kPoseSeconds), Scale(kHolder, 1, 1, kPoseSeconds, Ease::Linear)}, {}, ""),
      State("Close", kCloseSeconds, {Alpha(1, 0, kCloseSeconds), Scale(kHolder, 1, kHiddenScale, kCloseSeconds, Ease::In)},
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

engine::AnimatorControllerPtr PopUpController() {
  static const engine::AnimatorControllerPtr controller = BuildPopUp();
  return controller;
}

engine::AnimatorControllerPtr ButtonPressController() {
  static const engine::AnimatorControllerPtr controller = BuildButtonPress();
  return controller;
}

}  // namespace game
