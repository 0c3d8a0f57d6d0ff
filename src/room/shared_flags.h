// Resets the shared room flags to their values at program start (tests and fresh runner starts).
#pragma once

namespace game {

void ResetSharedFlags();

}  // namespace game
