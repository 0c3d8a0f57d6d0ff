// Pieces that many tests build their small scenes from, each made the way the game's layouts make
// it, so that a test's scene differs from the real one only where the test means it to.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "engine/ui/ui.h"
#include "frontend/menu_manager.h"
#include "frontend/popup_animations.h"

namespace test {

// "Main Camera", tagged "MainCamera", with its camera: what the game finds the room controller,
// the timer and the screen through.
inline engine::SceneObject& MainCamera(engine::Engine& e) {
  engine::SceneObject& cam = e.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<engine::Camera>();
  return cam;
}

// Clip lengths, in samples at 44.1 kHz: a clip over within a frame counts every play apart.
inline constexpr std::size_t kOneSample = 1;
inline constexpr std::size_t kTwentiethOfASecond = 2205;
inline constexpr std::size_t kTenthOfASecond = 4410;

// An audio source on a new child `name` of `parent`, with a quiet clip of that name and length.
inline engine::AudioSource& AudioSourceWithClip(engine::Engine& e, engine::SceneObject* parent, const std::string& name,
                                                std::size_t samples) {
  auto clip = std::make_shared<engine::AudioClip>();
  clip->name = name;
  clip->samples.assign(samples, engine::SampleFromFloat(0.1f));
  auto& src = e.CreateObject(name, parent).AddComponent<engine::AudioSource>();
  src.clip = clip;
  return src;
}

// A pop-up as the layouts make one: a blocking group, the open and close animation, the menu
// component and the "AnimationHolder" the animation moves.
inline engine::SceneObject& PopUpPanel(engine::Engine& e, engine::SceneObject& parent, const std::string& name) {
  engine::SceneObject& panel = e.CreateUIObject(name, &parent);
  panel.AddComponent<engine::CanvasGroup>();
  panel.AddComponent<engine::Animator>().controller = game::PopUpController();
  panel.AddComponent<game::Menu>();
  e.CreateUIObject("AnimationHolder", &panel);
  return panel;
}

}  // namespace test
