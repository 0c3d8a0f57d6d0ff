// The room pieces' sounds, played through the app's sound manager.
#include "room/room_sounds.h"

#include "audio/sound_manager.h"

namespace game {

void PlayToolClick() {
  if (SoundManager* s = SoundManager::Instance()) s->Play_ToolClick();
}

void PlayError() {
  if (SoundManager* s = SoundManager::Instance()) s->Play_Error();
}

}  // namespace game
