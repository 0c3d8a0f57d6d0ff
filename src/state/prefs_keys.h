// Every key the game keeps in the preferences store, spelled once.
#pragma once

namespace game::prefs_keys {

inline constexpr const char* kLastLevel = "LastLevel";
inline constexpr const char* kTutorial = "TUTORIAL";
inline constexpr const char* kSoundOn = "SoundOn";
inline constexpr const char* kMusicOn = "MusicOn";
inline constexpr const char* kAppStartedNumber = "appStartedNumber";
inline constexpr const char* kAlreadyRated = "alreadyRated";
inline constexpr const char* kLevelReward = "LevelReward";
inline constexpr const char* kSixDayCount = "SixDayCount";
inline constexpr const char* kVremeQuit = "VremeQuit";
// The player's options (Settings), 0 or 1.
inline constexpr const char* kRelaxedMode = "RelaxedMode";
inline constexpr const char* kShowGoals = "ShowGoals";
inline constexpr const char* kKeepUnlocked = "KeepUnlocked";
inline constexpr const char* kLargeText = "LargeText";
inline constexpr const char* kTapToPlace = "TapToPlace";
inline constexpr const char* kReducedMotion = "ReducedMotion";
// The player's language (text): a catalogue's code, or "" to follow the system.
inline constexpr const char* kLanguage = "Language";

inline constexpr const char* kAll[] = {kLastLevel, kTutorial, kSoundOn, kMusicOn, kAppStartedNumber,
                                       kAlreadyRated, kLevelReward, kSixDayCount, kVremeQuit,
                                       kRelaxedMode, kShowGoals, kKeepUnlocked, kLargeText, kTapToPlace,
                                       kReducedMotion, kLanguage};

}  // namespace game::prefs_keys
