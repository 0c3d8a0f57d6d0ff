// Room 4, the living room: crooked pictures and lamps, cushions and books back in place, either
// cactus in either pot and either coffee cup on either saucer.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Adds the room's objects grouped by action: cleaning first, then things straightened on the spot,
// things that change their look, things carried to a goal, and rubbish last. No row here names a
// holder or a list of items, so none waits for another. The only links between rows are the two
// swappable pairs, whose goals mirror each other. Anchor names such as A1 and E1 come back in
// other rooms for other objects, so they have a meaning only together with this room's table.
void FillRoom4(RoomTable& t) {
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A3", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  // The start rotation of 50 is written once for both start anchors, so the stain has the same
  // tilt whether A4 or A5 is taken.
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4;A5", .START_ROT = 50, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {25, 35}, .START_POS_ANCHORS = "A6", .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  // Rows that only rotate have no goal anchor, since the object stays at its start and just its
  // angle changes: here from -20 to 0.01, which is level to the eye. With no SCALE given, the
  // default size applies.
  Add(t, "Picture1", {.ACTION = rotate, .START_POS_ANCHORS = "A9", .START_ROT = -20, .END_ROT = 0.01f});
  Add(t, "Picture2", {.ACTION = rotate, .SCALE = {40, 40}, .START_POS_ANCHORS = "A10", .START_ROT = 18, .END_ROT = 0.01f});
  Add(t, "Lamp1", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A12", .START_ROT = -30, .END_ROT = 0.01f});
  Add(t, "Lamp3", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A13", .START_ROT = 25, .END_ROT = 0.01f});
  // The chandelier's art hangs a touch off true, so straight is -2.
  Add(t, "Chandelier", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A11", .START_ROT = 5, .END_ROT = -2});
  Add(t, "Crown", {.ACTION = rotate, .SCALE = {40, 40}, .START_POS_ANCHORS = "A14", .START_ROT = -15, .END_ROT = 0.01f});
  Add(t, "VaseAndFlowers", {.ACTION = rotate, .SCALE = {40, 40}, .START_POS_ANCHORS = "A15", .START_ROT = 30, .END_ROT = 0.01f});
  // A folded blanket spreads out over the sofa; books shrink onto the shelf.
  Add(t, "Blanket_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 1.2f, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A16"});
  // The "_A" name marks the look the book starts with; rows whose action changes the sprite carry
  // this ending, plain move rows do not.
  Add(t, "BookBlue_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A17"});
  Add(t, "BookPink_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A18"});
  Add(t, "Doily_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A19"});
  Add(t, "Flowers_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A20"});
  Add(t, "WheelScrew_A", {.ACTION = moveAndChangeSprite, .SCALE = {30, 30}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A21"});
  Add(t, "Cushion_A", {.ACTION = moveAndChangeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A24"});
  // Changes its look without being carried, yet still names a goal anchor, as the other
  // changeSprite rows do. Its size of 100 by 100 is the largest in this room.
  Add(t, "Curtain_A", {.ACTION = changeSprite, .SCALE = {100, 100}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A25"});
  Add(t, "Cactus*1", {.ACTION = move, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A22", .END_POS_ANCHOR2 = "E10", .PREFAB2 = "Cactus"});
  // Mirror of the row above: E10 first and E9 second, where the other cactus has E9 first and E10
  // second. PREFAB2 holds the name without star and number, as both share it. Changing one goal
  // means changing it in both rows.
  Add(t, "Cactus*2", {.ACTION = move, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A23", .END_POS_ANCHOR2 = "E9", .PREFAB2 = "Cactus"});
  Add(t, "CandleBlue", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A26"});
  Add(t, "CandleWhite", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A29"});
  Add(t, "TeddyBear", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A30;A37"});
  Add(t, "CoffeeCup*1", {.ACTION = move, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A27;A40", .END_POS_ANCHOR2 = "E15", .PREFAB2 = "CoffeeCup"});
  // Same crossing as with the cacti, but each cup also has two start anchors. The starts belong to
  // one cup alone, A28 and A36 here, while the goals E14 and E15 are shared by the pair.
  Add(t, "CoffeeCup*2", {.ACTION = move, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A28;A36", .END_POS_ANCHOR2 = "E14", .PREFAB2 = "CoffeeCup"});
  Add(t, "Kitty", {.ACTION = move, .SCALE = {40, 40}, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A31"});
  Add(t, "AppleBad*1", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A32"});
  Add(t, "AppleBad*2", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A33"});
  Add(t, "Paper", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A34"});
  // The first 1 belongs to the name "CrumpledPaper1"; only the number after the star tells the two
  // rows apart.
  Add(t, "CrumpledPaper1*1", {.ACTION = dispose, .SCALE = {35, 35}, .START_POS_ANCHORS = "A35"});
  Add(t, "CrumpledPaper1*2", {.ACTION = dispose, .SCALE = {30, 30}, .START_POS_ANCHORS = "A38"});
  Add(t, "BananaBad", {.ACTION = dispose, .SCALE = {40, 40}, .START_POS_ANCHORS = "A39"});
}

}  // namespace game
