// The game keeps some state in statics, which outlive a test in the one test binary. A fixture
// that holds a FreshStatics (before its engine) starts from the values of a fresh program start.
#pragma once

#include "audio/sound_manager.h"
#include "frontend/escape_button_manager.h"
#include "room/shared_flags.h"
#include "state/game_data.h"
#include "state/player_options.h"

namespace test {

inline void ResetGameStatics() {
  game::GameData::ResetToStaticDefaults();
  game::PlayerOptions::ResetToStaticDefaults();
  game::ResetSharedFlags();
  game::SoundManager::soundOn = 1;
  game::SoundManager::musicOn = 1;
  game::EscapeButtonManager::EscapeButonFunctionStack.clear();
}

struct FreshStatics {
  FreshStatics() { ResetGameStatics(); }
};

}  // namespace test
