// SDL's game controllers to the engine's pad events.
#include "platform/sdl/sdl_pads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/file_read.h"
#include "engine/core/log.h"
#include "engine/core/text_checks.h"

namespace engine {

namespace {

std::string SdlError() {
  const char* e = SDL_GetError();
  return e && *e ? std::string(e) : std::string("unknown error");
}

// Rounds to the nearest multiple of the step, so a stick that trembles slightly keeps giving the
// same value and Translate() can tell that nothing changed.
float Quantised(float v) { return std::round(v / PadReader::kStickStep) * PadReader::kStickStep; }

}  // namespace

// Controllers are closed before their subsystem is shut down. Ignored joysticks were never opened,
// so there is nothing to close for them.
PadReader::~PadReader() {
  if (!started_) return;
  for (Pad& p : pads_) SDL_GameControllerClose(p.controller);
  pads_.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

Vec2 PadReader::StickFromAxes(int x, int y) {
  // 32767 one way and 32768 the other: both ends are the whole way.
  auto unit = [](int v) { return std::clamp(static_cast<float>(v) / (v < 0 ? 32768.0f : 32767.0f), -1.0f, 1.0f); };
  // SDL's y grows downwards, so it is negated to make up positive: a raw y of -32768 becomes 1.
  const float fx = unit(x), fy = -unit(y);
  const float length = std::sqrt(fx * fx + fy * fy);
  // The dead zone is a circle, measured on both axes together, so that a slight sideways lean is
  // not lost while the stick is pushed up. Returning here also keeps the division by length below
  // away from zero.
  if (length <= kStickDeadZone) return {};
  // Strength starts from 0 at the edge of the dead zone, without a jump, and is held to 1 from
  // kStickFull on. The direction is kept: a full push along the diagonal gives about 0.71 on each
  // axis before rounding, not 1.
  const float scaled = std::min(1.0f, (length - kStickDeadZone) / (kStickFull - kStickDeadZone));
  return {Quantised(fx / length * scaled), Quantised(fy / length * scaled)};
}

PadButton PadReader::ButtonOf(int sdlButton) {
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE: return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: return PadButton::None;  // paddles, touchpads and the like: nothing the game uses
  }
}

bool PadReader::Start() {
  // The first attempt decides: later calls return its result and do not try a failed subsystem
  // again.
  if (tried_) return started_;
  tried_ = true;
  // Face buttons by where they are, not by what is printed on them: A is the lower one on every pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  // The mappings file is read here rather than by SDL, so that a file that is not there or not a
  // file says so, and a FIFO or a huge file cannot hold up the game.
  const char* file = SDL_GetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
  // Copied into a string because the hint is changed next, and SDL's pointer may not outlive that.
  mappingsFile_ = file ? file : "";
  if (!mappingsFile_.empty()) SDL_SetHintWithPriority(SDL_HINT_GAMECONTROLLERCONFIG_FILE, "", SDL_HINT_OVERRIDE);
  const bool ok = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  // Put back whether or not the start succeeded, which is why it stands before the check of `ok`.
  if (!mappingsFile_.empty()) SDL_ResetHint(SDL_HINT_GAMECONTROLLERCONFIG_FILE);
  if (!ok) {
    Log::Warning("Pads cannot be used: " + PrintableText(SdlError()));
    return false;
  }
  started_ = true;
  // The mappings must be in before the joysticks are looked at, or a pad known only from the file
  // would be reported as having none.
  if (!mappingsFile_.empty()) ReadMappingsFile();
  // What is plugged in already, with the file's mappings too; SDL's own events of them then find
  // them open.
  for (int i = 0, n = SDL_NumJoysticks(); i < n; ++i) Seen(i, kept_);
  return true;
}

void PadReader::ReadMappingsFile() {
  const std::string shown = PrintableText(mappingsFile_);
  std::string text, error;
  // A file that cannot be read ends only this step; the pads still work with the mappings SDL has.
  if (!ReadRegularFile(mappingsFile_, kMaxMappingsBytes, text, error)) {
    Log::Warning("Pads: the mappings file " + shown + " cannot be read (" + PrintableText(error) + "); the built-in mappings are used");
    return;
  }
  // The last argument makes SDL free the RWops. It reads straight from `text`, which lives until
  // this call is over. The result is the number of new mappings, or negative on failure.
  const int added = SDL_GameControllerAddMappingsFromRW(SDL_RWFromConstMem(text.data(), static_cast<int>(text.size())), 1);
  if (added < 0) {
    Log::Warning("Pads: the mappings file " + shown + " cannot be used (" + PrintableText(SdlError()) + ")");
    return;
  }
  Log::Info("Pads: " + std::to_string(added) + " mappings read from " + shown);
}

// Takes a device index, which shifts as devices come and go, and turns it into the instance id at
// once; that id is what the lists and the later events go by.
void PadReader::Seen(int deviceIndex, std::vector<PlatformEvent>& out) {
  if (SDL_IsGameController(deviceIndex)) {
    Added(deviceIndex, out);
    return;
  }
  // Any other joystick is told of once.
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  // A negative id means the device has gone again in the meantime.
  if (id < 0 || std::find(ignored_.begin(), ignored_.end(), id) != ignored_.end()) return;
  ignored_.push_back(id);
  // 32 hexadecimal digits and the closing zero.
  char guid[33] = {};
  SDL_JoystickGetGUIDString(SDL_JoystickGetDeviceGUID(deviceIndex), guid, sizeof guid);
  const char* name = SDL_JoystickNameForIndex(deviceIndex);
  Log::Warning("Pad ignored: no mapping is known for the joystick \"" + PrintableText(name ? name : "unnamed") + "\" (" + guid +
               "); a mapping for it can be given in SDL_GAMECONTROLLERCONFIG_FILE");
}

// The pointer goes into pads_ and is good only until a pad is added or removed.
PadReader::Pad* PadReader::Find(SDL_JoystickID id) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  return it == pads_.end() ? nullptr : &*it;
}

void PadReader::Added(int deviceIndex, std::vector<PlatformEvent>& out) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || Find(id)) return;  // gone already, or open (SDL tells of a pad once more when it is remapped)
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    Log::Warning("Pad " + std::to_string(id) + " cannot be opened: " + PrintableText(SdlError()));
    return;
  }
  // A joystick ignored earlier gets here once it has a mapping, and is then no longer an ignored
  // one.
  ignored_.erase(std::remove(ignored_.begin(), ignored_.end(), id), ignored_.end());
  const char* name = SDL_GameControllerName(c);
  Log::Info("Pad " + std::to_string(id) + " plugged in: " + PrintableText(name ? name : "unnamed"));
  // The axes start at 0, the stick at rest, until SDL reports a movement.
  pads_.push_back({c, id, 0, 0, {}});
  PlatformEvent e{PlatformEvent::Type::PadAdded, {}, 0, 0};
  e.pad = id;
  out.push_back(e);
}

void PadReader::Removed(SDL_JoystickID id, std::vector<PlatformEvent>& out) {
  auto it = std::find_if(pads_.begin(), pads_.end(), [&](const Pad& p) { return p.id == id; });
  // An id that was never opened, or is closed already, gives no event, so PadRemoved always
  // answers an earlier PadAdded.
  if (it == pads_.end()) return;
  SDL_GameControllerClose(it->controller);
  pads_.erase(it);
  Log::Info("Pad " + std::to_string(id) + " unplugged");
  PlatformEvent e{PlatformEvent::Type::PadRemoved, {}, 0, 0};
  e.pad = id;
  out.push_back(e);
}

void PadReader::Translate(const SDL_Event& e, std::vector<PlatformEvent>& out) {
  if (!started_) return;
  switch (e.type) {
    // For the two added events `which` is a device index, for the others here an instance id. A
    // pad can announce itself through both; the second time Added() finds it open and does
    // nothing.
    case SDL_JOYDEVICEADDED: Seen(e.jdevice.which, out); break;
    case SDL_CONTROLLERDEVICEADDED: Seen(e.cdevice.which, out); break;
    case SDL_JOYDEVICEREMOVED:
      // Forgets ignored joysticks only; an open pad is closed on its own controller event below.
      ignored_.erase(std::remove(ignored_.begin(), ignored_.end(), e.jdevice.which), ignored_.end());
      break;
    case SDL_CONTROLLERDEVICEREMOVED: Removed(e.cdevice.which, out); break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const PadButton b = ButtonOf(e.cbutton.button);
      // Buttons of a pad that is not open are dropped, so the engine hears nothing from a pad it
      // was not told of.
      if (b == PadButton::None || !Find(e.cbutton.which)) break;
      PlatformEvent pe{e.type == SDL_CONTROLLERBUTTONDOWN ? PlatformEvent::Type::PadButtonDown : PlatformEvent::Type::PadButtonUp, {}, 0, 0};
      pe.pad = e.cbutton.which;
      pe.button = b;
      out.push_back(pe);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      Pad* p = Find(e.caxis.which);
      if (!p) break;
      // An event brings one axis, while the dead zone needs both, so the last raw value of each is
      // kept in the pad.
      if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) p->x = e.caxis.value;
      else if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) p->y = e.caxis.value;
      else break;  // the right stick and the triggers are not used
      const Vec2 stick = StickFromAxes(p->x, p->y);
      // Exact comparison works because both values come from the same rounding. Without it, SDL's
      // stream of tiny axis changes would each become an event.
      if (stick.x == p->stick.x && stick.y == p->stick.y) break;
      p->stick = stick;
      PlatformEvent pe{PlatformEvent::Type::PadStick, {}, 0, 0};
      pe.pad = p->id;
      pe.stick = stick;
      out.push_back(pe);
      break;
    }
    default: break;
  }
}

bool PadReader::DrainQueue() {
  if (!started_) return false;
  // The result tells whether this call added something, not whether older events are still waiting
  // in kept_.
  const size_t before = kept_.size();
  SDL_Event events[64];
  for (;;) {
    // Takes just the range of joystick and controller events out of SDL's queue; window, keyboard,
    // mouse and touch events stay there for whoever polls it.
    const int n = SDL_PeepEvents(events, 64, SDL_GETEVENT, SDL_JOYAXISMOTION, SDL_FINGERDOWN - 1);
    for (int i = 0; i < n; ++i) Translate(events[i], kept_);
    // A batch that is not full means the queue holds no more of them. An error gives -1, which
    // skips the loop above and ends here too.
    if (n < 64) break;
  }
  return kept_.size() > before;
}

void PadReader::TakeEvents(std::vector<PlatformEvent>& out) {
  // Appended in the order they were made, after what `out` already holds, and then cleared so that
  // they are handed over once.
  out.insert(out.end(), kept_.begin(), kept_.end());
  kept_.clear();
}

}  // namespace engine
