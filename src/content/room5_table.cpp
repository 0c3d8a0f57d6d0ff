// Room 5, the study: books stood up and shelved, desk things put away, rubbish binned, paintings
// and the chandelier straightened, the torn curtain taken down.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Builds the study's table from independent rows: nothing here has a holder, a list of contents or
// a second goal, so a row can be changed without touching another. What needs care is the pairing
// of start and end values inside a row, since books, scissors and clock each turn differently.
// Goal numbers follow no row order, the books taking E12 to E15 ahead of the lamp spring's E4, so
// look through the whole function before giving an anchor to a new row.
void FillRoom5(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A2", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A3", .TOOL = duster});
  // Takes A4 or A6; the A5 between them belongs to the scissors further down, so a pair of start
  // anchors is not a range.
  Add(t, "Cobweb*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4;A6", .START_ROT = 90, .TOOL = duster});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A7;A8", .START_ROT = -60, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A9", .TOOL = sponge});
  Add(t, "Stain*3", {.ACTION = clean, .SCALE = {30, 35}, .START_POS_ANCHORS = "A10;A11", .START_ROT = 130, .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A12;A13", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A14", .TOOL = brush});
  Add(t, "Dirt*3", {.ACTION = clean, .SCALE = {35, 25}, .START_POS_ANCHORS = "A15;A16", .TOOL = brush});
  // No start rotation is given, only the end one: the scissors finish at 91, about a quarter turn
  // from level.
  Add(t, "Scissors_A", {.ACTION = moveAndChangeSprite, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A5", .END_ROT = 91});
  Add(t, "Pen_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A17;A18"});
  Add(t, "Pencil_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A19;A20"});
  // Books lie flat where they were dropped and stand upright on the shelf; each art needs its own
  // shelf scale.
  Add(t, "PinkBook_A", {.ACTION = moveAndChangeSprite, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A21", .START_ROT = -90, .END_ROT = 0.01f});
  // Needs the strongest shrinking of the four books, 0.7, and is also the only one with its own
  // SCALE, 55 by 55. The two values belong together: changing one alone alters how the book fits
  // beside its neighbours.
  Add(t, "GreenBook_A", {.ACTION = moveAndChangeSprite, .SCALE = {55, 55}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A39", .START_ROT = -90, .END_ROT = 0.01f});
  Add(t, "BlueBook_A", {.ACTION = moveAndChangeSprite, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A41", .START_ROT = -90, .END_ROT = 0.01f});
  // Differs from the other books twice: it has no start rotation of -90, and its factor of 1.2
  // makes it grow on the shelf where the others shrink.
  Add(t, "BrownBook_A", {.ACTION = moveAndChangeSprite, .END_SCALE_FACTOR = 1.2f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A42", .END_ROT = 0.01f});
  Add(t, "LampSpring_A", {.ACTION = changeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A22"});
  Add(t, "Vase_A", {.ACTION = changeSprite, .SCALE = {38, 38}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A23"});
  Add(t, "Box", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A24;A25"});
  Add(t, "Quill", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A26;A48"});
  Add(t, "PinkCandle", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A27;A28"});
  Add(t, "PalmTree", {.ACTION = move, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A29"});
  Add(t, "BlueCandle", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A30;A31"});
  // A single cup with one goal, so there is no star in its name and no second anchor, unlike the
  // living room's pair.
  Add(t, "CoffeeCup", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A33"});
  Add(t, "Paper", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A34"});
  Add(t, "BrokenPlate", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A35"});
  Add(t, "CrumpledPaper1*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A36"});
  Add(t, "CrumpledPaper1*2", {.ACTION = dispose, .SCALE = {30, 30}, .START_POS_ANCHORS = "A37"});
  // The action alone makes this rubbish; the name does not say "Bad" as in some other rooms, and
  // neither does the banana's below.
  Add(t, "Apple", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A38"});
  Add(t, "Banana", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A44"});
  Add(t, "Painting3", {.ACTION = rotate, .START_POS_ANCHORS = "A45", .START_ROT = 20, .END_ROT = 0.01f});
  Add(t, "Painting2", {.ACTION = rotate, .START_POS_ANCHORS = "A46", .START_ROT = -18, .END_ROT = 0.01f});
  // Straight is 0.01 for this one, not the -2 of the living room's chandelier, so do not copy end
  // angles between rooms by name.
  Add(t, "Chandelier", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A47", .START_ROT = 12, .END_ROT = 0.01f});
  // The clock's face is drawn level; tapped, it settles at its slight wall tilt.
  Add(t, "Clock", {.ACTION = rotate, .SCALE = {53, 53}, .START_POS_ANCHORS = "A43", .END_ROT = -5});
  // Erased where it hangs, so there is no goal anchor and no second look, and the name has no
  // "_A". It has no list of items either, so nothing has to be put into it first.
  Add(t, "Curtain", {.ACTION = eraseSprite, .SCALE = {110, 110}, .START_POS_ANCHORS = "A40"});
}

}  // namespace game
