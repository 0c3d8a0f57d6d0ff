// Room 6, the nursery: toys into the chest before its lid shuts, pots, bricks and cups onto
// either of their twin spots, crooked wall things straightened.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Fills the nursery's table, where two kinds of link between rows matter. Pots, bricks and cups
// come in pairs with crossed goals, each row giving its twin's goal as its second anchor and its
// twin's name as PREFAB2. Seven toys name the chest lid as their holder, and the lid lists the
// same seven. These links are plain strings that the compiler cannot check, so a misspelt or
// half-changed name still builds and only shows in play. Rows may refer to names added later, as
// the toys do with the lid.
void FillRoom6(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A2", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A3", .TOOL = duster});
  Add(t, "Cobweb*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4", .START_ROT = 45, .TOOL = duster});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A5", .START_ROT = 100, .TOOL = sponge});
  // Either anchor, A6 or A7, can serve as the start; the row gives no rotation, so the stain keeps
  // the default angle at both.
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A6;A7", .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A9", .TOOL = brush});
  Add(t, "Apple*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A10"});
  Add(t, "Apple*2", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A11"});
  Add(t, "Banana", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A12"});
  Add(t, "CrumpledPaper*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A13"});
  Add(t, "CrumpledPaper*2", {.ACTION = dispose, .SCALE = {30, 30}, .START_POS_ANCHORS = "A14"});
  Add(t, "BrokenPlate", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A15"});
  Add(t, "Poster", {.ACTION = rotate, .START_POS_ANCHORS = "A16", .START_ROT = -12, .END_ROT = 0.01f});
  Add(t, "MushrumShade", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A17", .START_ROT = 20, .END_ROT = 0.01f});
  // The name is the single letter O, a full key like the longer ones. It turns from 30 to level
  // without leaving A18.
  Add(t, "O", {.ACTION = rotate, .SCALE = {35, 35}, .START_POS_ANCHORS = "A18", .START_ROT = 30, .END_ROT = 0.01f});
  Add(t, "Note", {.ACTION = rotate, .SCALE = {30, 30}, .START_POS_ANCHORS = "A19", .START_ROT = -25, .END_ROT = 0.01f});
  Add(t, "Painting", {.ACTION = rotate, .START_POS_ANCHORS = "A20", .START_ROT = 15, .END_ROT = 0.01f});
  // The teapot and the flower pots stand a quarter turn round and keep that turn at the goal.
  Add(t, "TeaPot", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A21;A22", .START_ROT = 90, .END_ROT = 90});
  Add(t, "LavaLamp", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A23"});
  // These twins have different names, so PREFAB2 must be the other row's whole name, unlike the
  // "Cactus" pairs, which share one. The row has no separate end rotation for the second goal;
  // both pots therefore end at -90, and they stand alike whichever goes to E3 or E4.
  Add(t, "FlowerPot1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A24;A25", .START_ROT = -90, .END_ROT = -90, .END_POS_ANCHOR2 = "E4", .PREFAB2 = "FlowerPot2"});
  Add(t, "FlowerPot2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A26;A27", .START_ROT = -90, .END_ROT = -90, .END_POS_ANCHOR2 = "E3", .PREFAB2 = "FlowerPot1"});
  Add(t, "Lego1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A28", .END_POS_ANCHOR2 = "E6", .PREFAB2 = "Lego2"});
  // Two start anchors here against one for its twin: starts need not match within a pair, only the
  // goals and names must cross, E6 and E5 here against E5 and E6 above.
  Add(t, "Lego2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A29;A30", .END_POS_ANCHOR2 = "E5", .PREFAB2 = "Lego1"});
  Add(t, "Puppy", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A31"});
  Add(t, "Kitty", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A32"});
  // The teddy, the puppy and the kitten are toys too, but they have no holder: they stay visible
  // at their own goals and the chest does not wait for them.
  Add(t, "TeddyBear", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A33"});
  Add(t, "TeaCup1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A36;A37", .END_POS_ANCHOR2 = "E12", .PREFAB2 = "TeaCup2"});
  Add(t, "TeaCup2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A38;A39", .END_POS_ANCHOR2 = "E11", .PREFAB2 = "TeaCup1"});
  // The chest's toys all but vanish inside it and go away with the lid.
  Add(t, "LetterBricks", {.ACTION = move, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A34;A35", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  // The factor of 0.001 leaves a thousandth of the size, too small to see, without being zero.
  // DESTROY_WITH_I_H ties the ball's removal to the lid named in ITEM_HOLDER. Each toy has a goal
  // anchor of its own, E13 for this one.
  Add(t, "Ball", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A40", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  Add(t, "RubberDucky", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A41", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  Add(t, "Airplane", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A42", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  Add(t, "Car", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A43", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  Add(t, "Elephant", {.ACTION = move, .SCALE = {25, 25}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A44", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  // The spelling "Octopuss" is part of the key and stands the same way in the lid's list; correct
  // it in both places or in neither.
  Add(t, "Octopuss", {.ACTION = move, .SCALE = {25, 25}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A45", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true});
  // The order of names differs from the order of the rows, with LetterBricks fourth here but first
  // above; it is the set that has to agree. To add a toy, give it a row with this lid as holder
  // and add its name here. These are plain move rows, so their names go in without a "_B" ending.
  Add(t, "ToyChestLid_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E19", .START_POS_ANCHORS = "A46", .END_ROT = 0.01f, .ITEMS_LIST = "Ball;RubberDucky;Airplane;LetterBricks;Car;Elephant;Octopuss"});
  // Straight at the goal; the only row of all rooms that writes a plain 0 rather than 0.01.
  Add(t, "Book_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E20", .START_POS_ANCHORS = "A47", .END_ROT = 0});
  // Unlike the first book, this one writes no end rotation at all and so relies on the field's
  // default.
  Add(t, "Book2_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E21", .START_POS_ANCHORS = "A48"});
}

}  // namespace game
