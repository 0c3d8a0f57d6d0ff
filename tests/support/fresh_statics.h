// The game keeps some state in statics, which outlive a test in the one test binary. A fixture
// that holds a FreshStatics (before its engine) starts from the values of a fresh program start.
#pragma once

#include "scenes/game_statics.h"

namespace test {

inline void ResetGameStatics() { scenes::ResetGameStatics(); }

struct FreshStatics {
  FreshStatics() { ResetGameStatics(); }
};

}  // namespace test
