// What the runner's dump shows of a room (the texts on screen, the open pop-ups, the back-key stack,
// the host calls, the controller's own values) and the room objects scripts can aim at by field
// name ("@RoomScene.btnHintsLeft", "@Tutorial.F2Start").
#pragma once

namespace scenes {

void RegisterRoomDump();

}  // namespace scenes
