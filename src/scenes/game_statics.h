// The game's statics (each owner's, grouped in its `statics` struct) put back to their values at
// program start, all in one call: for a second game in the same process (tests, benchmarks).
#pragma once

namespace scenes {

void ResetGameStatics();

}  // namespace scenes
