// Room 2, the bathroom with the washing machine: hair things go behind the cabinet door, the
// clothes into the machine before its door shuts.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Adds the rows of room 2 in the order the table will enumerate them. Two holders each list five
// keys, and the rows of those keys name the holder back, so the two sides must change together.
// The goal anchors E1 to E20 are each used by one row, and no start anchor appears in two rows,
// which a new row should respect.
void FillRoom2(RoomTable& t) {
  // Both the start rotation 30 and the untouched END_ROT marker matter here: together they resolve
  // to an end rotation of 30.
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A3", .START_ROT = 30, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4;A5", .START_ROT = 60, .TOOL = sponge});
  // Resolves to an end rotation of -120, since only START_ROT is given.
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A6", .START_ROT = -120, .TOOL = sponge});
  // "A7;A9" splits into two start anchors, while the second dirt row has just "A8".
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7;A9", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  // The cabinet door fades only with all five hair things inside it; they all but vanish there.
  Add(t, "Door", {.ACTION = eraseSprite, .SCALE = {36, 35}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "HairCurlers;HairBrushRound;HairGel;HairDryer;HairBrushFlat"});
  // The holder is named by its exact key, "Door"; table lookup compares whole keys and knows no
  // partial match.
  Add(t, "HairCurlers", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A22;A36", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true});
  Add(t, "HairBrushRound", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A23;A35", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true});
  // This row and the flat brush start at 90 and name no END_ROT, so they also end at 90; the other
  // three hair things resolve to 0.
  Add(t, "HairGel", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A25", .START_ROT = 90, .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true});
  Add(t, "HairDryer", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A26;A37", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true});
  Add(t, "HairBrushFlat", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A27", .START_ROT = 90, .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true});
  // The machine's clothes stay where they are put (no DESTROY_WITH_I_H), so they keep hint copies.
  Add(t, "DoorWashingMachine_A", {.ACTION = changeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A34", .END_ROT = 90, .ITEMS_LIST = "Shorts;Sweater;Benkica;Sock1;Sock2"});
  // The holder's name includes its "_A", because that is the key in the table;
  // "DoorWashingMachine" alone would find nothing. These five clothes reuse keys from room 1,
  // which is no clash since each room has its own table.
  Add(t, "Shorts", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A11", .ITEM_HOLDER = "DoorWashingMachine_A"});
  Add(t, "Sweater", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A12", .ITEM_HOLDER = "DoorWashingMachine_A"});
  Add(t, "Benkica", {.ACTION = move, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A13", .ITEM_HOLDER = "DoorWashingMachine_A"});
  Add(t, "Sock1", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A14", .ITEM_HOLDER = "DoorWashingMachine_A"});
  Add(t, "Sock2", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A15", .ITEM_HOLDER = "DoorWashingMachine_A"});
  // The number is part of the name here: without a "*", TemplateName returns "Apple1" and "Apple2"
  // as two different templates, unlike the cobwebs.
  Add(t, "Apple1", {.ACTION = move, .SCALE = {30, 30}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A16"});
  Add(t, "Apple2", {.ACTION = move, .SCALE = {30, 30}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A17"});
  // Two start anchors are listed but a single goal, E8.
  Add(t, "ShampooPurple", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A18;A28"});
  Add(t, "Sponge", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A19"});
  Add(t, "SoapBotle", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A20;A29"});
  // A crumpled towel on the floor hangs straight and opened out on the rail.
  Add(t, "Towel_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 1.2f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A21;A30", .START_ROT = 30, .END_ROT = 0.01f});
  // This row and the two below change their look under ChangedName, for example to
  // "HeartBottle_B". Unlike the towel they set no rotation or scale factor, so the end rotation
  // resolves to 0 and the factor stays 1.
  Add(t, "HeartBottle_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A24"});
  Add(t, "ToothBrush_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E19", .START_POS_ANCHORS = "A31"});
  Add(t, "ToothPaste_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E20", .START_POS_ANCHORS = "A32"});
}

}  // namespace game
