// The tutorial's steps and the two flags through which the tutorial and the pieces of the room
// coordinate. They are kept with the game state, below the room, because GameData prepares them
// for each level (the home screen does too); the tutorial itself is room/tutorial.h, which names
// the flags as its own (Tutorial::bTutorial, Tutorial::TutorialPhase).
#pragma once
#include <cstdint>

namespace game {

// The tutorial's steps, as Tutorial::TutorialPhase holds them (an int, so that the value is the one
// the rest of the room reads and writes). The pointer demonstrates in a Show step, the tutorial waits
// for the player in a Wait step, and the player's action writes the step after it.
struct TutorialStep {
  static constexpr int32_t NotStarted = 0;
  static constexpr int32_t ShowTool = 1;     // the pointer carries slot 1's tool to the dirt
  static constexpr int32_t WaitTool = 2;     // only slot 1's tool may be dragged
  static constexpr int32_t ToolUsed = 3;     // written by the tool's cleaning drop; the tap is shown next
  static constexpr int32_t WaitTap = 4;      // only the change item may be tapped
  static constexpr int32_t Tapped = 5;       // written by the change item's tap
  static constexpr int32_t ShowMove = 6;     // the pointer carries the move item to its place
  static constexpr int32_t WaitMove = 7;     // only the move item may be dragged
  static constexpr int32_t Moved = 8;        // written by the move item's drop in place
  static constexpr int32_t WaitHint = 9;     // the hint button is open
  static constexpr int32_t HintPressed = 10; // written by the hint button
  static constexpr int32_t Over = 100;       // written when the tutorial's hint has faded out
};

class TutorialState {
 public:
  // With their values at program start: `statics = {}` puts them back.
  struct Statics {
    bool bTutorial = false;
    int32_t TutorialPhase = TutorialStep::NotStarted;
  };
  static Statics statics;
};

}  // namespace game
