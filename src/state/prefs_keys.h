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

inline constexpr const char* kAll[] = {kLastLevel, kTutorial, kSoundOn, kMusicOn, kAppStartedNumber,
                                       kAlreadyRated, kLevelReward, kSixDayCount, kVremeQuit};

}  // namespace game::prefs_keys
