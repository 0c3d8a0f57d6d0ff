// The player's own options from the Settings panel. Each is kept in the preferences store as 0 or
// 1 and read from there whenever it matters, so a switch takes effect at once; all are off unless
// the player turns them on (Calmer motion also where the system asks for it), and off the game
// plays exactly as without them.
#pragma once
#include <cstdint>

namespace game {

enum class PlayerOption { RelaxedMode, ShowGoals, KeepUnlocked, LargeText, TapToPlace, ReducedMotion };

class PlayerOptions {
 public:
  static constexpr PlayerOption kAll[] = {PlayerOption::RelaxedMode, PlayerOption::ShowGoals, PlayerOption::KeepUnlocked,
                                          PlayerOption::LargeText,   PlayerOption::TapToPlace, PlayerOption::ReducedMotion};
  // Body text, messages and the help grow by this much with LargeText on.
  static constexpr float kLargeTextScale = 1.25f;

  static const char* Key(PlayerOption option);
  static bool IsOn(PlayerOption option);
  // Writes the switch and saves the store at once, as the sound switches do.
  static void Set(PlayerOption option, bool on);

  static bool RelaxedMode() { return IsOn(PlayerOption::RelaxedMode); }
  static bool ShowGoals() { return IsOn(PlayerOption::ShowGoals); }
  static bool KeepUnlocked() { return IsOn(PlayerOption::KeepUnlocked); }
  static bool LargeText() { return IsOn(PlayerOption::LargeText); }
  static float TextScale() { return LargeText() ? kLargeTextScale : 1.0f; }
  static bool TapToPlace() { return IsOn(PlayerOption::TapToPlace); }
  static bool ReducedMotion() { return IsOn(PlayerOption::ReducedMotion); }

  // What the system asks for where the player has not chosen (a browser's prefers-reduced-motion);
  // told once at start by the platform. A stored 0 or 1 always wins over it.
  static void SetSystemDefault(PlayerOption option, bool on);

  // With KeepUnlocked on, opens every room up to the stored "LastLevel", once a run: the first map
  // of the run, or the moment the switch is turned on. The map's start-over ends that for the run.
  static void RestoreUnlockedRooms();
  static void EndRestoringForThisRun() { bUnlocksRestored = true; }

  // Kept for the run, with its value at program start: `statics = {}` puts it back.
  struct Statics {
    bool bUnlocksRestored = false;
    bool bSystemReducedMotion = false;
  };
  static Statics statics;
  static inline bool& bUnlocksRestored = statics.bUnlocksRestored;
};

}  // namespace game
