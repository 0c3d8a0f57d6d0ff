// The game values the runner's dump prints, each keyed "Owner.field" as the game names it.
#pragma once

namespace scenes {

void RegisterDumpFields();
// Values every scene shows (the back-key stack, the host calls made so far).
void RegisterSceneIndependentDumpFields();

}  // namespace scenes
