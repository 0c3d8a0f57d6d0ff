// The two sounds of the room's pieces, shared by items and tools: the click of an accepted action
// and the buzz of a refused one. Silent while no sound manager is there.
#pragma once

namespace game {

void PlayToolClick();
void PlayError();

}  // namespace game
