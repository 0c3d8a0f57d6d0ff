// SIGTERM, SIGINT and SIGHUP ask the game to stop as a quit does: the handler only notes the
// signal, and the frame loop, seeing it, ends the game, saves the preferences and exits with 0.
#pragma once

namespace app {

void CatchStopSignals();
// The signal that asked the game to stop, 0 while none has.
int StopSignal();

}  // namespace app
