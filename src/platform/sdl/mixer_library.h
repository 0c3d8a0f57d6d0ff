// SDL_mixer, reached through a table of its functions. On the desktop the library is opened at
// run time, the first time sound is wanted, so that a start does not map it and the thirty-odd
// decoder libraries behind it before the first frame; in the browser the table points at the
// library linked in.
#pragma once
#include <SDL_mixer.h>

#include <string>

namespace engine {

#define TR_MIXER_FUNCTIONS(X)                                                                                                   \
  X(Linked_Version) X(Init) X(Quit) X(OpenAudio) X(QuerySpec) X(CloseAudio) X(AllocateChannels) X(LoadWAV_RW) X(QuickLoad_RAW) \
  X(FreeChunk) X(PlayChannelTimed) X(HaltChannel) X(Playing) X(Volume) X(LoadMUSType_RW) X(FreeMusic) X(PlayMusic) X(HaltMusic) \
  X(VolumeMusic) X(SetMusicPosition) X(PlayingMusic) X(HookMusic)

struct MixerLibrary {
  // Each member is the function of the same name with the "Mix_" prefix.
#define TR_MIXER_MEMBER(name) decltype(&::Mix_##name) name = nullptr;
  TR_MIXER_FUNCTIONS(TR_MIXER_MEMBER)
#undef TR_MIXER_MEMBER

  // The library, opened the first time this is called (any thread; later calls give the same
  // answer at once). nullptr, with `error` saying why, when it or one of its functions is missing.
  static const MixerLibrary* Load(std::string* error);
  // True when Load() opens the library at run time (and so may take a while the first time).
  static bool OpenedAtRunTime();
};

}  // namespace engine
