// Room 7, the hallway: shoes onto the rack, coats and knitwear onto their hooks, small clothes
// into the drawer, the fallen stool stood up.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Adds the hallway's objects, with one group that depends on another: the drawer near the top
// lists five small clothes whose own rows come last and point back to it. Shoes, coats and
// knitwear are independent, each with one goal and no second choice. The action also settles what
// happens to a thing at the end: rotated pictures stay where they are, rubbish has no goal anchor,
// and clothes with an "_A" name take on another look when they are put up.
void FillRoom7(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  Add(t, "Cobweb*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A3", .START_ROT = 60, .TOOL = duster});
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4", .START_ROT = -30, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A5", .TOOL = sponge});
  // The 148 is simply a start angle that sets this stain apart from the first, which has the same
  // size; cleaned things need no end rotation.
  Add(t, "Stain*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A6", .START_ROT = 148, .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  Add(t, "Dirt*3", {.ACTION = clean, .SCALE = {35, 25}, .START_POS_ANCHORS = "A9", .TOOL = brush});
  // Erased rather than changed, so it has no "_B" look and no goal anchor. The list must name
  // exactly the rows that have "Drawer" as their holder: the shorts and four socks. A name here
  // without such a row would be one the drawer could not receive.
  Add(t, "Drawer", {.ACTION = eraseSprite, .SCALE = {35, 35}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "Shorts;Sock1;Sock2;Sock3;Sock4"});
  Add(t, "Picture1", {.ACTION = rotate, .START_POS_ANCHORS = "A11", .START_ROT = 20, .END_ROT = 0.01f});
  Add(t, "Picture2", {.ACTION = rotate, .START_POS_ANCHORS = "A12", .START_ROT = -15, .END_ROT = 0.01f});
  // Tilted the opposite way from the second picture, 25 against -15; the sign gives the direction,
  // and both end at 0.01.
  Add(t, "Picture3", {.ACTION = rotate, .START_POS_ANCHORS = "A13", .START_ROT = 25, .END_ROT = 0.01f});
  Add(t, "BrokenPlate", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A14"});
  Add(t, "CrumpledPaper*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A15"});
  Add(t, "CrumpledPaper*2", {.ACTION = dispose, .SCALE = {30, 30}, .START_POS_ANCHORS = "A16"});
  // A third copy just takes the next number after the star. It has the same size as the first, so
  // the anchor and the number are what tell them apart.
  Add(t, "CrumpledPaper*3", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A17"});
  Add(t, "AppleBad*1", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A18"});
  Add(t, "AppleBad*2", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A19"});
  Add(t, "BananaBad", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A20"});
  // The key is "Shoes1" with an s, while the rows after it say "Shoe"; anything that looks the row
  // up by name must use that exact form.
  Add(t, "Shoes1", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A21;A22"});
  Add(t, "Shoe2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A23"});
  Add(t, "Shoe3", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A24;A25"});
  Add(t, "Shoe4", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A26"});
  // No second goal is given for any shoe, so each has its own place on the rack: this one starts
  // at A27 or A28 but belongs at E5 alone.
  Add(t, "Shoe5", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A27;A28"});
  // The stool lies on its side; its standing look is drawn upright.
  Add(t, "Stool_A", {.ACTION = changeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A29", .START_ROT = 90, .END_ROT = 0.01f});
  // Changes its look without a turn, so both rotations are left out, whereas the stool above needs
  // 90 to 0.01 because its new look is drawn upright.
  Add(t, "Vase_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A30"});
  Add(t, "Knob_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A31"});
  Add(t, "Vest_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A32;A33"});
  Add(t, "Sweater_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A34"});
  Add(t, "Benka_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A35"});
  // No SCALE here, so the jacket takes the default size while the other clothes on the hooks set
  // their own.
  Add(t, "Jacket_A", {.ACTION = moveAndChangeSprite, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A36"});
  Add(t, "Shirt_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A37"});
  // The drawer fades only with all of these inside it.
  Add(t, "Shorts", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A38", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  // The socks are numbered without a star, so each is a name of its own and the drawer must list
  // all four separately. The goals differ as well, E15 to E18, although at a factor of 0.001 the
  // socks can no longer be told apart there.
  Add(t, "Sock1", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A39", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Sock2", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A40", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Sock3", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A41", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  // Last of the drawer's contents. A further sock would need a new name, free start and goal
  // anchors, the same holder fields, and an entry in the drawer's list near the top.
  Add(t, "Sock4", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A42", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
}

}  // namespace game
