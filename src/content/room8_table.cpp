// Room 8, the dressing room: jewellery into the drawer, the hair kit behind the wardrobe door,
// make-up and books onto the dresser, lamps and pictures straightened.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Fills the dressing room's table, in which twelve of the moved things belong to one of two
// holders. The wardrobe door takes nine and changes its look; the drawer takes three and is
// erased. Both holders are added before their contents and refer to them by name, while each
// item's row names its holder in turn. Every row has a single start anchor and no second goal, so
// there are no alternatives to keep in step. The remaining rows stand alone.
void FillRoom8(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  Add(t, "Cobweb*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A3", .START_ROT = 30, .TOOL = duster});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4", .START_ROT = 80, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A5", .TOOL = sponge});
  // Taller than wide, 30 by 40, and with no rotation, so it is the size that sets this stain apart
  // from the other two.
  Add(t, "Stain*3", {.ACTION = clean, .SCALE = {30, 40}, .START_POS_ANCHORS = "A6", .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  Add(t, "Dirt*3", {.ACTION = clean, .SCALE = {35, 25}, .START_POS_ANCHORS = "A9", .TOOL = brush});
  // The spelling "Bracelete" is the key used by the item's row as well, so the two must stay the
  // same letter for letter. The hallway has a "Drawer" too, with other contents; each name counts
  // only within its own room's table.
  Add(t, "Drawer", {.ACTION = eraseSprite, .SCALE = {36, 36}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "Bracelete;Necklace;Tiara"});
  // Nine names for nine rows that have this door as holder, in a different order from the rows.
  // All nine are plain move rows, so they are listed as they are; an item that changed its look
  // would have to be listed by its "_B" name, as in the kitchen.
  Add(t, "Door_A", {.ACTION = changeSprite, .SCALE = {34, 35}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A11", .END_ROT = 0.01f, .ITEMS_LIST = "Comb;Wig2;Wig1;HairStraightener;HairCurlers;HairDryer;HairBrushFlat;HairBrushRound;Powder"});
  Add(t, "Perfume_A", {.ACTION = changeSprite, .SCALE = {30, 30}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A12"});
  // Takes another look on the wall and ends level at 0.01, with no start rotation given. The size
  // is not quite square, 21 by 22.
  Add(t, "Poster_A", {.ACTION = changeSprite, .SCALE = {21, 22}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A13", .END_ROT = 0.01f});
  // Ends at 0.7 of its size, like the pink book below, so the two still match on the dresser;
  // change both factors together.
  Add(t, "GreenBook_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A14"});
  Add(t, "PinkBook_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A15"});
  Add(t, "Shoe_A", {.ACTION = moveAndChangeSprite, .SCALE = {38, 38}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A16"});
  Add(t, "Brush_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A17"});
  Add(t, "Flower_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A18"});
  Add(t, "EyeShadow_A", {.ACTION = moveAndChangeSprite, .SCALE = {30, 30}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A19"});
  Add(t, "Brush2_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A20"});
  // Like the living room's, this chandelier's art hangs true at -2.
  Add(t, "Chandelier", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A21", .START_ROT = 6, .END_ROT = -2});
  // Starts at -25 and ends level, a turn of about 25 degrees, where the chandelier only needs 8,
  // from 6 to -2.
  Add(t, "Lamp", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A22", .START_ROT = -25, .END_ROT = 0.01f});
  Add(t, "Picture1", {.ACTION = rotate, .START_POS_ANCHORS = "A23", .START_ROT = 18, .END_ROT = 0.01f});
  Add(t, "Picture2", {.ACTION = rotate, .START_POS_ANCHORS = "A24", .START_ROT = -22, .END_ROT = 0.01f});
  Add(t, "CandlePink", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A25"});
  Add(t, "CandleWhite", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A26"});
  // The wardrobe door shuts only on the whole hair kit.
  Add(t, "Powder", {.ACTION = move, .SCALE = {32, 32}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A27", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // Stands among the hair kit's rows but has no holder, so it stays in view at E14 and the
  // wardrobe door does not wait for it. It is also separate from "Perfume_A", which changes its
  // look without being carried.
  Add(t, "Perfume2", {.ACTION = move, .SCALE = {30, 30}, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A28"});
  Add(t, "HairBrushRound", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A29", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // Starts at a quarter turn and names no end rotation, so the end angle is left to the field's
  // default, unlike rows that write 0.01 for level.
  Add(t, "HairBrushFlat", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A30", .START_ROT = 90, .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // The smallest factor of the kit, 0.6, against 0.7 or 0.8 for the rest. The kit stays visible
  // behind the open door, so these factors are about fitting in, not about vanishing as in the toy
  // chest.
  Add(t, "HairDryer", {.ACTION = move, .SCALE = {28, 28}, .END_SCALE_FACTOR = 0.6f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A31", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "HairCurlers", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A32", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "HairStraightener", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E19", .START_POS_ANCHORS = "A33", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "Wig1", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E20", .START_POS_ANCHORS = "A34", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  Add(t, "Wig2", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E21", .START_POS_ANCHORS = "A35", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // Last of the nine things for the wardrobe, although the door's list names it first.
  Add(t, "Comb", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E22", .START_POS_ANCHORS = "A36", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true});
  // Jewellery shrinks into the drawer and fades with it.
  Add(t, "Bracelete", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E23", .START_POS_ANCHORS = "A37", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  // The three pieces share the factor 0.45, so they keep their sizes relative to each other in the
  // drawer. At just under half size they can still be seen there, unlike the hallway's socks at
  // 0.001, until the drawer goes and takes them along.
  Add(t, "Necklace", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E24", .START_POS_ANCHORS = "A38", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Tiara", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E25", .START_POS_ANCHORS = "A39", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
}

}  // namespace game
