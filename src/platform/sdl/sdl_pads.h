// Game pads through SDL's game-controller layer: its built-in mapping database, plus the mappings
// file named by SDL_GAMECONTROLLERCONFIG_FILE (a hint or an environment variable) when there is
// one. Pads are plugged and unplugged at any time; a joystick that no mapping knows is left alone
// with one log line. Buttons become PadButton events by position (A the lower face button, on
// every pad), the d-pad is four buttons, and the left stick becomes PadStick events past a radial
// dead zone, rescaled so that its edge is 1, with y up. Only changes are sent: a stick at rest, or
// one that trembles inside the dead zone, sends nothing.
#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/platform.h"

namespace engine {

class PadReader {
 public:
  // The stick's dead zone, a circle: pushed less than this far (of the whole way) it reads 0, and
  // from there to kStickFull it is rescaled to 0..1, which it stays beyond.
  static constexpr float kStickDeadZone = 0.2f;
  static constexpr float kStickFull = 0.95f;
  // Positions are sent in steps of this much, so that a trembling hand sends few events.
  static constexpr float kStickStep = 1.0f / 1000;
  // The largest mappings file read.
  static constexpr size_t kMaxMappingsBytes = 4u << 20;

  PadReader() = default;
  ~PadReader();
  PadReader(const PadReader&) = delete;
  PadReader& operator=(const PadReader&) = delete;

  // Starts SDL's game-controller subsystem (once; later calls do nothing) and reads the mappings
  // file. Pads already plugged in then arrive as events, as if plugged in now. False, with one
  // log line, when SDL cannot start it.
  bool Start();
  bool started() const { return started_; }

  // Whether SDL's event is a joystick's or a game controller's (what Translate reads).
  static bool IsPadEvent(uint32_t type) { return type >= SDL_JOYAXISMOTION && type < SDL_FINGERDOWN; }
  // Turns one of SDL's pad events into the engine's (none, or one).
  void Translate(const SDL_Event& e, std::vector<PlatformEvent>& out);
  // Takes the pad events out of SDL's queue (as the last pump left it) and keeps what they give for
  // TakeEvents: true when they gave anything. A loop that sleeps until input comes uses it, so that a pad which says
  // nothing new (a trembling stick at rest) does not wake it.
  bool DrainQueue();
  // Appends what DrainQueue kept, in order.
  void TakeEvents(std::vector<PlatformEvent>& out);
  bool keeps() const { return !kept_.empty(); }

  // The stick's position from SDL's two axes (-32768..32767, y down).
  static Vec2 StickFromAxes(int x, int y);
  static PadButton ButtonOf(int sdlButton);
  // How many pads are open now.
  size_t count() const { return pads_.size(); }

 private:
  struct Pad {
    SDL_GameController* controller = nullptr;
    SDL_JoystickID id = -1;
    int x = 0, y = 0;  // the left stick's axes as SDL last said
    Vec2 stick;        // as last sent
  };
  Pad* Find(SDL_JoystickID id);
  // A joystick plugged in: opened when a mapping knows it, else logged once.
  void Seen(int deviceIndex, std::vector<PlatformEvent>& out);
  void Added(int deviceIndex, std::vector<PlatformEvent>& out);
  void Removed(SDL_JoystickID id, std::vector<PlatformEvent>& out);
  void ReadMappingsFile();

  bool started_ = false, tried_ = false;
  std::string mappingsFile_;
  std::vector<Pad> pads_;
  std::vector<SDL_JoystickID> ignored_;  // joysticks without a mapping, already logged
  std::vector<PlatformEvent> kept_;
};

}  // namespace engine
