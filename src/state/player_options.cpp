// The player's options: their keys, their switches and the rooms kept open across runs.
#include "state/player_options.h"

#include <algorithm>

#include "engine/prefs/prefs_store.h"
#include "state/game_data.h"
#include "state/prefs_keys.h"

namespace game {

// Reads and stores the player's switches and brings rooms unlocked in earlier runs back into
// GameData. The system's reduced-motion wish is held only in the statics and counts until the
// player stores a choice.
PlayerOptions::Statics PlayerOptions::statics;

const char* PlayerOptions::Key(PlayerOption option) {
  switch (option) {
    case PlayerOption::RelaxedMode: return prefs_keys::kRelaxedMode;
    case PlayerOption::ShowGoals: return prefs_keys::kShowGoals;
    case PlayerOption::KeepUnlocked: return prefs_keys::kKeepUnlocked;
    case PlayerOption::LargeText: return prefs_keys::kLargeText;
    case PlayerOption::TapToPlace: return prefs_keys::kTapToPlace;
    case PlayerOption::ReducedMotion: return prefs_keys::kReducedMotion;
  }
  return "";
}

bool PlayerOptions::IsOn(PlayerOption option) {
  const bool systemDefault = option == PlayerOption::ReducedMotion && statics.bSystemReducedMotion;
  // A missing key differs from a stored 0: if the system asks for reduced motion but the player
  // turned it off, the 0 wins.
  if (!engine::Prefs::HasKey(Key(option))) return systemDefault;
  return engine::Prefs::GetInt(Key(option), 0) == 1;
}

void PlayerOptions::SetSystemDefault(PlayerOption option, bool on) {
  if (option == PlayerOption::ReducedMotion) statics.bSystemReducedMotion = on;
}

void PlayerOptions::Set(PlayerOption option, bool on) {
  engine::Prefs::SetInt(Key(option), on ? 1 : 0);
  engine::Prefs::Save();
  // The option is stored first, since RestoreUnlockedRooms checks it.
  if (option == PlayerOption::KeepUnlocked && on) RestoreUnlockedRooms();
}

void PlayerOptions::RestoreUnlockedRooms() {
  // The flag is set only past this check, so a call made while the option is off does not use up
  // the one restore.
  if (bUnlocksRestored || !KeepUnlocked()) return;
  bUnlocksRestored = true;
  const int32_t stored = engine::Prefs::GetInt(prefs_keys::kLastLevel, 1);
  // Takes the higher of the two: LastLevel 2 with 5 stored gives 5, and the clamp keeps the result
  // within the existing rooms.
  GameData::LastLevel = std::clamp(std::max(GameData::LastLevel, stored), 1, GameData::kRooms);
}

}  // namespace game
