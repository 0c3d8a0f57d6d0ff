// Opening SDL_mixer.
#include "platform/sdl/mixer_library.h"


#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace engine {

namespace {

// The library's name as its package installs it (the run-time name, not the developers' link).
[[maybe_unused]] constexpr const char* kLibraryName = "libSDL2_mixer-2.0.so.0";

// The result of the single load attempt. After a failure `library` may be partly filled, so `ok`
// has to be checked before it is used.
struct Loaded {
  MixerLibrary library;
  bool ok = false;
  std::string error;
};

Loaded LoadOnce() {
  Loaded l;
#if defined(__EMSCRIPTEN__)
#define TR_MIXER_LINKED(name) l.library.name = &::Mix_##name;
  TR_MIXER_FUNCTIONS(TR_MIXER_LINKED)
#undef TR_MIXER_LINKED
  l.ok = true;
#else
  // Never closed: its functions stay in use until the process ends.
  void* handle = dlopen(kLibraryName, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    l.error = std::string(kLibraryName) + " cannot be opened (" + (why ? why : "unknown error") + ")";
    return l;
  }
  std::string missing;
// Looks up one function under its "Mix_" name. Names not found are gathered rather than stopping
// at the first, so the error lists them together, as in "Mix_Init, Mix_Quit".
#define TR_MIXER_FIND(name)                                                                 \
  l.library.name = reinterpret_cast<decltype(&::Mix_##name)>(dlsym(handle, "Mix_" #name)); \
  if (!l.library.name) missing += std::string(missing.empty() ? "" : ", ") + "Mix_" #name;
  TR_MIXER_FUNCTIONS(TR_MIXER_FIND)
#undef TR_MIXER_FIND
  if (!missing.empty()) {
    l.error = std::string(kLibraryName) + " lacks " + missing;
    return l;
  }
  // Called only after the check for missing names, since a null pointer would be called otherwise.
  const SDL_version* v = l.library.Linked_Version();
  if (!v || v->major != SDL_MIXER_MAJOR_VERSION) {
    l.error = std::string(kLibraryName) + " is version " + (v ? std::to_string(v->major) : std::string("unknown")) + ", not " +
              std::to_string(SDL_MIXER_MAJOR_VERSION);
    return l;
  }
  l.ok = true;
#endif
  return l;
}

}  // namespace

const MixerLibrary* MixerLibrary::Load(std::string* error) {
  // The static is initialised once, and threads that arrive meanwhile wait for it. A failure is
  // kept as well: later calls get the same error without trying again.
  static const Loaded loaded = LoadOnce();
  if (!loaded.ok) {
    if (error) *error = loaded.error;
    return nullptr;
  }
  return &loaded.library;
}

bool MixerLibrary::OpenedAtRunTime() {
#if defined(__EMSCRIPTEN__)
  return false;
#else
  return true;
#endif
}

}  // namespace engine
