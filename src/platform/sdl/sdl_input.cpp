// SDL events to engine events.
#include "platform/sdl/sdl_input.h"

#include <algorithm>

#include "engine/scene/engine.h"

namespace engine {

namespace {

// The keys the game knows besides the back key and the fullscreen key, by SDL's key symbol.
KeyCode GameKey(SDL_Keycode sym) {
  // Keypad Enter and digits give the same key as their main keyboard twins. A key added here must
  // also go into the list in SdlKeyOf(), or it cannot be turned back.
  switch (sym) {
    case SDLK_UP: return KeyCode::Up;
    case SDLK_DOWN: return KeyCode::Down;
    case SDLK_LEFT: return KeyCode::Left;
    case SDLK_RIGHT: return KeyCode::Right;
    case SDLK_w: return KeyCode::W;
    case SDLK_a: return KeyCode::A;
    case SDLK_s: return KeyCode::S;
    case SDLK_d: return KeyCode::D;
    case SDLK_h: return KeyCode::H;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Enter;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_1:
    case SDLK_KP_1: return KeyCode::Digit1;
    case SDLK_2:
    case SDLK_KP_2: return KeyCode::Digit2;
    case SDLK_3:
    case SDLK_KP_3: return KeyCode::Digit3;
    default: return KeyCode::None;
  }
}

}  // namespace

// Works backwards by running GameKey() over a list of symbols, so the pairs are written down once.
// The back and fullscreen keys come first, as GameKey() does not know them.
SDL_Keycode InputTranslator::SdlKeyOf(int key) {
  if (key == kBackKey) return SDLK_ESCAPE;
  if (key == kFullscreenKey) return SDLK_F11;
  // The first symbol of each key: the main keyboard's, not the keypad's.
  for (SDL_Keycode sym : {SDLK_UP, SDLK_DOWN, SDLK_LEFT, SDLK_RIGHT, SDLK_w, SDLK_a, SDLK_s, SDLK_d, SDLK_h, SDLK_RETURN,
                          SDLK_SPACE, SDLK_TAB, SDLK_1, SDLK_2, SDLK_3})
    if (static_cast<int>(GameKey(sym)) == key) return sym;
  return SDLK_UNKNOWN;
}

void InputTranslator::SetSizes(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight) {
  // At least 1 each, as FromWindow() divides by the window's size and a minimised window may
  // report zero.
  windowWidth_ = std::max(1, windowWidth);
  windowHeight_ = std::max(1, windowHeight);
  drawableWidth_ = std::max(1, drawableWidth);
  drawableHeight_ = std::max(1, drawableHeight);
}

// Scales to pixels and turns y over. In an 800x600 window with 1600x1200 pixels, (100.5, 50.5)
// becomes (201, 1099).
Vec2 InputTranslator::FromWindow(float x, float y) const {
  float sx = static_cast<float>(drawableWidth_) / static_cast<float>(windowWidth_);
  float sy = static_cast<float>(drawableHeight_) / static_cast<float>(windowHeight_);
  return {x * sx, static_cast<float>(drawableHeight_) - y * sy};
}

Vec2 InputTranslator::FromTouch(float x, float y) const {
  return {x * static_cast<float>(drawableWidth_), static_cast<float>(drawableHeight_) * (1.0f - y)};
}

void InputTranslator::Pointer(PlatformEvent::Type type, Vec2 position, int id, std::vector<PlatformEvent>& out) {
  out.push_back({type, position, id, 0});
}

void InputTranslator::Touch(const SDL_TouchFingerEvent& f, Uint32 type, std::vector<PlatformEvent>& out) {
  // Touches that SDL made up from the mouse are already here as mouse events.
  if (f.touchId == SDL_MOUSE_TOUCHID) return;
  Vec2 p = FromTouch(f.x, f.y);
  // A finger is known by SDL's id, while the engine gets the small pointerId given to it when it
  // went down.
  auto it = std::find_if(fingers_.begin(), fingers_.end(), [&](const Finger& k) { return k.id == f.fingerId; });
  if (type == SDL_FINGERDOWN) {
    if (it != fingers_.end()) return;
    // With multi-touch off only the first finger counts until it is lifted.
    if (!multiTouch_ && !fingers_.empty()) return;
    // The lowest number not in use, from 1 up since 0 is the mouse. With fingers 1 and 2 down and
    // 1 lifted, the next finger is 1 again.
    int id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const Finger& k) { return k.pointerId == id; })) ++id;
    fingers_.push_back({f.fingerId, id, p});
    Pointer(PlatformEvent::Type::PointerDown, p, id, out);
    return;
  }
  // Moves and releases of a finger not in the list are dropped: its press was ignored, or a pause
  // has already released it.
  if (it == fingers_.end()) return;
  it->position = p;
  if (type == SDL_FINGERMOTION) {
    Pointer(PlatformEvent::Type::PointerMove, p, it->pointerId, out);
  } else {
    Pointer(PlatformEvent::Type::PointerUp, p, it->pointerId, out);
    fingers_.erase(it);
  }
}

void InputTranslator::UpdatePause(std::vector<PlatformEvent>& out) {
  if (!windowPauses_) return;
  // Several causes make one pause: losing focus and then being minimised sends a single Pause, and
  // Resume comes only when none of the four holds any more.
  bool paused = !focused_ || minimised_ || hidden_ || background_;
  if (paused == paused_) return;
  paused_ = paused;
  // The releases go out ahead of the Pause event. With the press state cleared, the real release,
  // should it still arrive, is not reported a second time.
  if (paused) {
    // A press that was under way when the window went away would never see its release.
    if (mouseDown_) Pointer(PlatformEvent::Type::PointerUp, mousePosition_, kMousePointer, out);
    mouseDown_ = false;
    for (const Finger& f : fingers_) Pointer(PlatformEvent::Type::PointerUp, f.position, f.pointerId, out);
    fingers_.clear();
  }
  out.push_back({paused ? PlatformEvent::Type::Pause : PlatformEvent::Type::Resume, {}, 0, 0});
}

InputTranslator::Action InputTranslator::Translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
  switch (e.type) {
    case SDL_QUIT: out.push_back({PlatformEvent::Type::Quit, {}, 0, 0}); break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // Mouse events that SDL makes from touches are skipped, since the same touch arrives as a
      // finger event and would count twice.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      // The middle of the pixel the mouse is on.
      Vec2 p = FromWindow(static_cast<float>(e.button.x) + 0.5f, static_cast<float>(e.button.y) + 0.5f);
      mousePosition_ = p;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      // Only a change of state is passed on, so presses and releases reach the engine in pairs.
      // This also drops the late release of a press that a pause has ended.
      if (down == mouseDown_) break;
      mouseDown_ = down;
      Pointer(down ? PlatformEvent::Type::PointerDown : PlatformEvent::Type::PointerUp, p, kMousePointer, out);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      // Moves are reported with the button up as well. The position is kept because UpdatePause()
      // releases a held button at that place.
      mousePosition_ = FromWindow(static_cast<float>(e.motion.x) + 0.5f, static_cast<float>(e.motion.y) + 0.5f);
      Pointer(PlatformEvent::Type::PointerMove, mousePosition_, kMousePointer, out);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: Touch(e.tfinger, e.type, out); break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      if (e.key.repeat) break;
      auto type = e.type == SDL_KEYDOWN ? PlatformEvent::Type::KeyDown : PlatformEvent::Type::KeyUp;
      SDL_Keycode sym = e.key.keysym.sym;
      if (sym == SDLK_ESCAPE || sym == SDLK_AC_BACK) {
        out.push_back({type, {}, 0, kBackKey});
      } else if (sym == SDLK_F11 || ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.key.keysym.mod & KMOD_ALT) != 0)) {
        // Alt+Enter toggles fullscreen as F11 does, and reaches the game as the same key.
        out.push_back({type, {}, 0, kFullscreenKey});
        // Asked for on the press alone; the release still reaches the game as a key event but
        // would otherwise toggle straight back.
        if (e.type == SDL_KEYDOWN) return Action::ToggleFullscreen;
      } else if (const KeyCode key = GameKey(sym); key != KeyCode::None) {
        // Held keys repeat in the game at its own pace, not the system's (SDL's repeats are skipped).
        out.push_back({type, {}, 0, static_cast<int>(key)});
      }
      break;
    }
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        // The event carries no size, and the mapping of positions stays as it was until SetSizes()
        // is called.
        case SDL_WINDOWEVENT_SIZE_CHANGED: out.push_back({PlatformEvent::Type::Resize, {}, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED: minimised_ = true; break;
        // A minimised window may come back maximised, so either event ends the minimised state.
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED: minimised_ = false; break;
        case SDL_WINDOWEVENT_HIDDEN: hidden_ = true; break;
        case SDL_WINDOWEVENT_SHOWN: hidden_ = false; break;
        default: break;
      }
      // Run after all window events; those that change none of the flags leave the pause state as
      // it is and add nothing.
      UpdatePause(out);
      break;
    // Going to the background on a phone has its own flag, so regaining focus alone does not
    // resume the game.
    case SDL_APP_WILLENTERBACKGROUND:
      background_ = true;
      UpdatePause(out);
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      background_ = false;
      UpdatePause(out);
      break;
    default: break;
  }
  return Action::None;
}

}  // namespace engine
