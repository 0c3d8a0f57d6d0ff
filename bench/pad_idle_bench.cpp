// The window's sleep while a pad is plugged in, timed on a real display (run it under Xvfb): a
// virtual pad whose stick trembles inside its dead zone every time SDL looks at it, as a worn pad's
// does, must not wake the sleep, while a button pressed during the sleep ends it at once. Side by
// side, SDL's own wait on the same pad, which every trembling wakes.
//
//   xvfb-run -a build/release/pad_idle_bench [SECONDS]
#include <SDL.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"

namespace {

// CPU seconds this process has used, all its threads.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

struct Trembling {
  SDL_Joystick* joystick = nullptr;
  unsigned updates = 0;
  double pressAt = -1;  // seconds on the window's clock; <0: never
  bool pressed = false;
  bool still = false;  // the stick left where it is
  engine::SdlPlatform* platform = nullptr;
};

void SDLCALL Update(void* data) {
  auto* t = static_cast<Trembling*>(data);
  if (!t->joystick) return;
  ++t->updates;
  if (t->still) return;
  // Within ±3% of the centre, a new place every time.
  const Sint16 x = static_cast<Sint16>((t->updates * 7919u) % 2000u) - 1000, y = static_cast<Sint16>((t->updates * 104729u) % 1600u) - 800;
  SDL_JoystickSetVirtualAxis(t->joystick, SDL_CONTROLLER_AXIS_LEFTX, x);
  SDL_JoystickSetVirtualAxis(t->joystick, SDL_CONTROLLER_AXIS_LEFTY, y);
  if (!t->pressed && t->pressAt >= 0 && t->platform->NowSeconds() >= t->pressAt) {
    t->pressed = true;
    SDL_JoystickSetVirtualButton(t->joystick, SDL_CONTROLLER_BUTTON_A, 1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
  // The window under Xvfb never has the focus, without which SDL holds back a pad's input.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  engine::SdlOptions options;
  options.width = 320;
  options.height = 240;
  std::string error;
  auto platform = engine::SdlPlatform::Create(options, &error);
  if (!platform) {
    std::fprintf(stderr, "pad_idle_bench: %s\n", error.c_str());
    return 1;
  }
  std::vector<engine::PlatformEvent> events;
  // The pads are looked for after the first frame.
  platform->Present(engine::DrawList{});
  platform->PollEvents(events);
  // 0. The game's sleep with no pad: its reference.
  double cpu = CpuSeconds();
  platform->WaitForEventsUntil(platform->NowSeconds() + seconds);
  std::printf("the game's sleep, %.1f s, no pad: %.1f ms of CPU\n", seconds, (CpuSeconds() - cpu) * 1000);
  Trembling t;
  t.platform = platform.get();
  SDL_VirtualJoystickDesc d;
  SDL_zero(d);
  d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  d.naxes = SDL_CONTROLLER_AXIS_MAX;
  d.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
  d.button_mask = (1u << d.nbuttons) - 1;
  d.axis_mask = (1u << d.naxes) - 1;
  d.name = "Trembling pad";
  d.userdata = &t;
  d.Update = Update;
  const int index = SDL_JoystickAttachVirtualEx(&d);
  t.joystick = SDL_JoystickOpen(index);
  events.clear();
  for (int i = 0; i < 100 && events.empty(); ++i) {
    SDL_Delay(1);
    platform->PollEvents(events);
  }
  std::printf("pad plugged in: %zu event(s) to the game; SDL's video driver %s\n", events.size(), SDL_GetCurrentVideoDriver());

  // 1. The game's sleep: how often it ends early in `seconds`.
  int wakes = 0;
  unsigned updatesBefore = t.updates;
  double start = platform->NowSeconds(), end = start + seconds;
  cpu = CpuSeconds();
  while (platform->NowSeconds() < end) {
    platform->WaitForEventsUntil(end);
    if (platform->NowSeconds() < end - 0.001) ++wakes;
    events.clear();
    platform->PollEvents(events);
  }
  std::printf("the game's sleep, %.1f s with the stick trembling (%u looks at the pad): woken %d time(s), %.1f ms of CPU\n", seconds,
              t.updates - updatesBefore, wakes, (CpuSeconds() - cpu) * 1000);

  // 2. SDL's own wait on the same pad.
  int sdlWakes = 0;
  cpu = CpuSeconds();
  start = platform->NowSeconds();
  end = start + seconds;
  while (platform->NowSeconds() < end) {
    const double left = end - platform->NowSeconds();
    if (SDL_WaitEventTimeout(nullptr, static_cast<int>(left * 1000) + 1) != 0) ++sdlWakes;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
  }
  std::printf("SDL's wait, the same %.1f s: woken %d time(s), %.1f ms of CPU\n", seconds, sdlWakes, (CpuSeconds() - cpu) * 1000);

  // 2b. Both again with the stick still.
  t.still = true;
  cpu = CpuSeconds();
  platform->WaitForEventsUntil(platform->NowSeconds() + seconds);
  std::printf("the game's sleep, %.1f s, the stick still: %.1f ms of CPU\n", seconds, (CpuSeconds() - cpu) * 1000);
  cpu = CpuSeconds();
  SDL_WaitEventTimeout(nullptr, static_cast<int>(seconds * 1000));
  std::printf("SDL's wait, %.1f s, the stick still: %.1f ms of CPU\n", seconds, (CpuSeconds() - cpu) * 1000);
  t.still = false;

  // 3. A press in the middle of a long sleep ends it, and reaches the game.
  t.pressAt = platform->NowSeconds() + 0.5;
  platform->WaitForEventsUntil(platform->NowSeconds() + 5);
  const double late = platform->NowSeconds() - t.pressAt;
  events.clear();
  platform->PollEvents(events);
  bool a = false;
  for (const auto& e : events) a = a || (e.type == engine::PlatformEvent::Type::PadButtonDown && e.button == engine::PadButton::A);
  std::printf("A pressed 0.5 s into a 5 s sleep: the sleep ended %.1f ms after the press; the game got A: %s\n", late * 1000, a ? "yes" : "no");

  SDL_JoystickClose(t.joystick);
  t.joystick = nullptr;
  SDL_JoystickDetachVirtual(index);
  return wakes == 0 && a ? 0 : 1;
}
