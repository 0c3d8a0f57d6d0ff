#include "app/stop_signals.h"

#include <signal.h>

#include <initializer_list>

namespace app {

namespace {

volatile sig_atomic_t gStopSignal = 0;

// Only what is async-signal-safe: one store to a sig_atomic_t.
void NoteStop(int signal) { gStopSignal = signal; }

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = NoteStop;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART: a wait on the event queue or a sleep between frames ends at once.
  action.sa_flags = 0;
  for (int s : {SIGTERM, SIGINT, SIGHUP}) sigaction(s, &action, nullptr);
}

int StopSignal() { return gStopSignal; }

}  // namespace app
