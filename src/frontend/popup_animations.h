// The animation controllers that every pop-up panel and every pressable button shares, built as
// data so the scene layouts only attach them.
#pragma once
#include "engine/anim/animator.h"

namespace engine {
class Engine;
}  // namespace engine

namespace game {

// Pop-up panels: "Closed" → "Open" on "tOpen" (fades the panel's group in and grows the child
// "AnimationHolder"; calls MenuOpened at its end) → "Shown"; "Close" on "tClose" plays it back and
// calls MenuClosed at its end.
// With Calmer motion the panels fade in and out at full size instead of growing with a bounce.
engine::AnimatorControllerPtr PopUpController();
engine::AnimatorControllerPtr PopUpController(bool calm);
// Gives every pop-up of the scene the controller the option asks for now.
void ApplyPopUpMotion(engine::Engine& e);

// Buttons driven by ButtonControll: "Pressed" while bool "bPointerIn" holds, a short spring back
// when it clears, and trigger "Highlighted" for a finger that slid off.
engine::AnimatorControllerPtr ButtonPressController();

namespace popup_anim {
inline constexpr float kOpenSeconds = 0.25f;
inline constexpr float kCloseSeconds = 0.2f;
inline constexpr float kHiddenScale = 0.8f;
inline constexpr float kPressSeconds = 0.06f;
inline constexpr float kReleaseSeconds = 0.1f;
inline constexpr float kPressedScale = 0.92f;
}  // namespace popup_anim

}  // namespace game
