// Room 3, the kitchen: rubbish to the bin, crockery behind the cupboard door, bread under the lid,
// cutlery and cloths onto their rack and hooks.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Fills the caller's table with one Add per object, without branching and without clearing t
// first, so a second call on the same table repeats each Add. The action decides which fields a
// row needs: cleaning rows name a tool, rubbish has just a start, and moved things also name a
// goal anchor. The cupboard and the bread box are tied to their contents by name in both
// directions, ITEM_HOLDER on the item and ITEMS_LIST on the holder, so both sides must be edited
// together.
void FillRoom3(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1", .START_ROT = -30, .TOOL = duster});
  // Designated initialisers must follow the order in which the struct declares its fields, so a
  // new field goes into its declared place and not simply at the end. Fields left out, such as
  // START_ROT here, take their defaults.
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A3", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {35, 25}, .START_POS_ANCHORS = "A4", .TOOL = brush});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A5", .START_ROT = 75, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A6", .TOOL = sponge});
  // Anchor numbers need not follow row order: A29 is used here between A6 and A7. What matters is
  // that no start anchor is named by two rows of the room.
  Add(t, "Stain*3", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A29", .START_ROT = -40, .TOOL = sponge});
  Add(t, "AppleBad*1", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A7"});
  Add(t, "AppleBad*2", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A8"});
  Add(t, "CrumpledPaper*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A9"});
  Add(t, "CrumpledPaper*2", {.ACTION = dispose, .SCALE = {30, 30}, .START_POS_ANCHORS = "A10"});
  Add(t, "BrokenPlate", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A11"});
  Add(t, "BananaBad", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A12"});
  Add(t, "Cup", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A13", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // Either cactus fits either pot on the sill.
  Add(t, "Cactus*1", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A14", .END_POS_ANCHOR2 = "E3", .PREFAB2 = "Cactus"});
  Add(t, "Cactus*2", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A15", .END_POS_ANCHOR2 = "E2", .PREFAB2 = "Cactus"});
  // Two start anchors in one string, parted by a semicolon without spaces; the goal is still the
  // single E4.
  Add(t, "Vinegar", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A16;A30"});
  Add(t, "Bread", {.ACTION = move, .SCALE = {42, 42}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A18", .ITEM_HOLDER = "BreadBoxLid_A", .DESTROY_WITH_I_H = true});
  // The cupboard lists its changed-look members by their "_B" names, as they report themselves.
  Add(t, "Door_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A19", .START_ROT = 90, .END_ROT = 0.01f, .ITEMS_LIST = "Cup;Cup2_B;Plate_B"});
  // The list has one name, so the bread alone completes this lid, while the cupboard door needs
  // three things.
  Add(t, "BreadBoxLid_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A20", .ITEMS_LIST = "Bread"});
  // Turns from 90 to -1, a swing of 91 degrees that ends just past level. The door knows this cup
  // as "Cup2_B", so a rename has to reach that list too.
  Add(t, "Cup2_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A21", .START_ROT = 90, .END_ROT = -1, .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "Plate_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A22", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "Salt_A", {.ACTION = moveAndChangeSprite, .SCALE = {30, 30}, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A17"});
  Add(t, "Heart_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A23"});
  // A factor below 1 makes the board finish a fifth smaller than it started; rows without the
  // factor state no change of size.
  Add(t, "CuttingBoard_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A24"});
  Add(t, "Fork_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A25;A31"});
  Add(t, "Spoon_A", {.ACTION = moveAndChangeSprite, .SCALE = {42, 42}, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A28", .START_ROT = 25, .END_ROT = 0.01f});
  Add(t, "Knife_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A26"});
  Add(t, "Glowe_A", {.ACTION = moveAndChangeSprite, .SCALE = {38, 38}, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A27"});
  Add(t, "TeaTowel_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A32"});
}

}  // namespace game
