// The game values the runner's dump prints, each keyed "Owner.field" as the game names it.
#pragma once

namespace scenes {

void RegisterDumpFields();

}  // namespace scenes
