// The rows the game's design fixes exactly: all of room 1, every holder and its members, every
// alternative-goal pair, and the rows whose scale, factor or rotation is out of the ordinary.
#include <gtest/gtest.h>

#include "content/items_data.h"
#include "content/room_tables.h"

namespace game {
namespace {

using namespace rows;

// An expected record together with where to find it. The room and key select the actual record,
// and data is then compared with it as a whole, so a row here must spell out each field that its
// room table sets to something other than the default.
struct FixedRow {
  // Stored per row because the list is grouped by subject and not by room: after the holders of
  // room 8 it goes back to rooms 3, 4 and 6 for the alternative goals, and then to room 3 again
  // for the unusual rows. A row can therefore be added next to related ones, whatever room came
  // before it.
  int room;
  // The full table key, including an instance number such as *1 or a suffix such as _A. It is
  // unique within a room but not across rooms: Drawer occurs in rooms 1, 7 and 8 with different
  // records, so the key means nothing without the room. The pointers refer to string literals,
  // which live as long as the program, so nothing has to be freed.
  const char* key;
  // Filled with designated initializers, which C++ accepts only in the order in which the fields
  // are declared; a new field goes into its declared place, not at the end of the row. Leaving out
  // END_ROT is not the same as writing 0, because its default is -999. That is why room 6's Book_A
  // states END_ROT = 0, while room 1's PalmTree, which sets no goal rotation, leaves the field
  // out.
  ItemData data;
};

// Unset fields keep their defaults, exactly as a row in a room file does.
const FixedRow kFixedRows[] = {
  {1, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A3", .START_ROT = -45, .TOOL = duster}},
  {1, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A2", .TOOL = duster}},
  {1, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4;A5", .START_ROT = -170, .TOOL = sponge}},
  {1, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A6", .START_ROT = 28, .TOOL = sponge}},
  {1, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7;A9", .TOOL = brush}},
  {1, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush}},
  {1, "Pillow_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A18;A34", .END_ROT = 0.01f}},
  {1, "Knob_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A21;A30", .END_ROT = 0.01f}},
  {1, "Blanket_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A23", .END_ROT = 0.01f}},
  {1, "LampShade_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A25", .END_ROT = -90}},
  {1, "Drawer", {.ACTION = eraseSprite, .SCALE = {37, 35}, .START_POS_ANCHORS = "A11", .START_ROT = 90, .END_ROT = 90, .ITEMS_LIST = "Benkica;Sweater;Sock2;Sock1;Shorts"}},
  {1, "Candle", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A24", .END_ROT = 0.01f}},
  {1, "Sweater", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.6f, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A17;A32", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {1, "Benkica", {.ACTION = move, .SCALE = {39, 39}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A20", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {1, "Sock2", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A26;A35", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {1, "Sock1", {.ACTION = move, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A27;A28;A33", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {1, "Shorts", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A19;A31", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {1, "Picture1", {.ACTION = rotate, .START_POS_ANCHORS = "A15", .START_ROT = -25, .END_ROT = 0.01f}},
  {1, "Picture2", {.ACTION = rotate, .START_POS_ANCHORS = "A16", .START_ROT = 15, .END_ROT = 0.01f}},
  {1, "Picture3", {.ACTION = rotate, .START_POS_ANCHORS = "A14", .START_ROT = -15, .END_ROT = 0.01f}},
  {1, "Rocket", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A29;A36", .START_ROT = 90, .END_ROT = 90}},
  {1, "PalmTree", {.ACTION = move, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A10"}},
  {1, "BabyMonitor", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A12"}},
  {1, "PictureFrame", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A13", .END_ROT = 0.01f}},
  {2, "Door", {.ACTION = eraseSprite, .SCALE = {36, 35}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "HairCurlers;HairBrushRound;HairGel;HairDryer;HairBrushFlat"}},
  {2, "HairCurlers", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A22;A36", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true}},
  {2, "HairBrushRound", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A23;A35", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true}},
  {2, "HairGel", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A25", .START_ROT = 90, .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true}},
  {2, "HairDryer", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A26;A37", .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true}},
  {2, "HairBrushFlat", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A27", .START_ROT = 90, .ITEM_HOLDER = "Door", .DESTROY_WITH_I_H = true}},
  {2, "DoorWashingMachine_A", {.ACTION = changeSprite, .SCALE = {40, 40}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A34", .END_ROT = 90, .ITEMS_LIST = "Shorts;Sweater;Benkica;Sock1;Sock2"}},
  {2, "Shorts", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A11", .ITEM_HOLDER = "DoorWashingMachine_A"}},
  {2, "Sweater", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A12", .ITEM_HOLDER = "DoorWashingMachine_A"}},
  {2, "Benkica", {.ACTION = move, .SCALE = {40, 40}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A13", .ITEM_HOLDER = "DoorWashingMachine_A"}},
  {2, "Sock1", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A14", .ITEM_HOLDER = "DoorWashingMachine_A"}},
  {2, "Sock2", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.701f, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A15", .ITEM_HOLDER = "DoorWashingMachine_A"}},
  {3, "Door_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A19", .START_ROT = 90, .END_ROT = 0.01f, .ITEMS_LIST = "Cup;Cup2_B;Plate_B"}},
  {3, "Cup", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A13", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {3, "Cup2_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A21", .START_ROT = 90, .END_ROT = -1, .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {3, "Plate_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A22", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {3, "BreadBoxLid_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A20", .ITEMS_LIST = "Bread"}},
  {3, "Bread", {.ACTION = move, .SCALE = {42, 42}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A18", .ITEM_HOLDER = "BreadBoxLid_A", .DESTROY_WITH_I_H = true}},
  {6, "ToyChestLid_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E19", .START_POS_ANCHORS = "A46", .END_ROT = 0.01f, .ITEMS_LIST = "Ball;RubberDucky;Airplane;LetterBricks;Car;Elephant;Octopuss"}},
  {6, "LetterBricks", {.ACTION = move, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A34;A35", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "Ball", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A40", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "RubberDucky", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A41", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "Airplane", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A42", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "Car", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A43", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "Elephant", {.ACTION = move, .SCALE = {25, 25}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A44", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {6, "Octopuss", {.ACTION = move, .SCALE = {25, 25}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A45", .ITEM_HOLDER = "ToyChestLid_A", .DESTROY_WITH_I_H = true}},
  {7, "Drawer", {.ACTION = eraseSprite, .SCALE = {35, 35}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "Shorts;Sock1;Sock2;Sock3;Sock4"}},
  {7, "Shorts", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A38", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {7, "Sock1", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A39", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {7, "Sock2", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A40", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {7, "Sock3", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A41", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {7, "Sock4", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.001f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A42", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {8, "Drawer", {.ACTION = eraseSprite, .SCALE = {36, 36}, .START_POS_ANCHORS = "A10", .ITEMS_LIST = "Bracelete;Necklace;Tiara"}},
  {8, "Bracelete", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E23", .START_POS_ANCHORS = "A37", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {8, "Necklace", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E24", .START_POS_ANCHORS = "A38", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {8, "Tiara", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.45f, .END_POS_ANCHOR = "E25", .START_POS_ANCHORS = "A39", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true}},
  {8, "Door_A", {.ACTION = changeSprite, .SCALE = {34, 35}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A11", .END_ROT = 0.01f, .ITEMS_LIST = "Comb;Wig2;Wig1;HairStraightener;HairCurlers;HairDryer;HairBrushFlat;HairBrushRound;Powder"}},
  {8, "Powder", {.ACTION = move, .SCALE = {32, 32}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A27", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "HairBrushRound", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A29", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "HairBrushFlat", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E16", .START_POS_ANCHORS = "A30", .START_ROT = 90, .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "HairDryer", {.ACTION = move, .SCALE = {28, 28}, .END_SCALE_FACTOR = 0.6f, .END_POS_ANCHOR = "E17", .START_POS_ANCHORS = "A31", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "HairCurlers", {.ACTION = move, .SCALE = {36, 36}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E18", .START_POS_ANCHORS = "A32", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "HairStraightener", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E19", .START_POS_ANCHORS = "A33", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "Wig1", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E20", .START_POS_ANCHORS = "A34", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "Wig2", {.ACTION = move, .SCALE = {30, 30}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E21", .START_POS_ANCHORS = "A35", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {8, "Comb", {.ACTION = move, .SCALE = {33, 33}, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E22", .START_POS_ANCHORS = "A36", .ITEM_HOLDER = "Door_A", .DESTROY_WITH_I_H = true}},
  {3, "Cactus*1", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A14", .END_POS_ANCHOR2 = "E3", .PREFAB2 = "Cactus"}},
  {3, "Cactus*2", {.ACTION = move, .SCALE = {36, 36}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A15", .END_POS_ANCHOR2 = "E2", .PREFAB2 = "Cactus"}},
  {4, "Cactus*1", {.ACTION = move, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A22", .END_POS_ANCHOR2 = "E10", .PREFAB2 = "Cactus"}},
  {4, "Cactus*2", {.ACTION = move, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A23", .END_POS_ANCHOR2 = "E9", .PREFAB2 = "Cactus"}},
  {4, "CoffeeCup*1", {.ACTION = move, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A27;A40", .END_POS_ANCHOR2 = "E15", .PREFAB2 = "CoffeeCup"}},
  {4, "CoffeeCup*2", {.ACTION = move, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A28;A36", .END_POS_ANCHOR2 = "E14", .PREFAB2 = "CoffeeCup"}},
  {6, "FlowerPot1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A24;A25", .START_ROT = -90, .END_ROT = -90, .END_POS_ANCHOR2 = "E4", .PREFAB2 = "FlowerPot2"}},
  {6, "FlowerPot2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A26;A27", .START_ROT = -90, .END_ROT = -90, .END_POS_ANCHOR2 = "E3", .PREFAB2 = "FlowerPot1"}},
  {6, "Lego1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A28", .END_POS_ANCHOR2 = "E6", .PREFAB2 = "Lego2"}},
  {6, "Lego2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A29;A30", .END_POS_ANCHOR2 = "E5", .PREFAB2 = "Lego1"}},
  {6, "TeaCup1", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A36;A37", .END_POS_ANCHOR2 = "E12", .PREFAB2 = "TeaCup2"}},
  {6, "TeaCup2", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A38;A39", .END_POS_ANCHOR2 = "E11", .PREFAB2 = "TeaCup1"}},
  {3, "AppleBad*1", {.ACTION = dispose, .SCALE = {42, 42}, .START_POS_ANCHORS = "A7"}},
  {3, "Spoon_A", {.ACTION = moveAndChangeSprite, .SCALE = {42, 42}, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A28", .START_ROT = 25, .END_ROT = 0.01f}},
  {4, "Chandelier", {.ACTION = rotate, .SCALE = {36, 36}, .START_POS_ANCHORS = "A11", .START_ROT = 5, .END_ROT = -2}},
  {4, "Stain*2", {.ACTION = clean, .SCALE = {25, 35}, .START_POS_ANCHORS = "A6", .TOOL = sponge}},
  {5, "Scissors_A", {.ACTION = moveAndChangeSprite, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A5", .END_ROT = 91}},
  {5, "GreenBook_A", {.ACTION = moveAndChangeSprite, .SCALE = {55, 55}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E13", .START_POS_ANCHORS = "A39", .START_ROT = -90, .END_ROT = 0.01f}},
  {5, "BlueBook_A", {.ACTION = moveAndChangeSprite, .END_SCALE_FACTOR = 0.8f, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A41", .START_ROT = -90, .END_ROT = 0.01f}},
  {5, "BrownBook_A", {.ACTION = moveAndChangeSprite, .END_SCALE_FACTOR = 1.2f, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A42", .END_ROT = 0.01f}},
  {5, "Clock", {.ACTION = rotate, .SCALE = {53, 53}, .START_POS_ANCHORS = "A43", .END_ROT = -5}},
  {5, "Curtain", {.ACTION = eraseSprite, .SCALE = {110, 110}, .START_POS_ANCHORS = "A40"}},
  {6, "Book_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E20", .START_POS_ANCHORS = "A47", .END_ROT = 0}},
  {6, "TeaPot", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A21;A22", .START_ROT = 90, .END_ROT = 90}},
  {7, "Stain*3", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A6", .START_ROT = 148, .TOOL = sponge}},
  {8, "Poster_A", {.ACTION = changeSprite, .SCALE = {21, 22}, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A13", .END_ROT = 0.01f}},
  {8, "Stain*3", {.ACTION = clean, .SCALE = {30, 40}, .START_POS_ANCHORS = "A6", .TOOL = sponge}},
};

// Works from the list towards the tables: each listed row must exist and match. Table rows that
// are not listed go unnoticed here, which is why room 1 has its own count in the next test and the
// other rooms rely on the general rules in the conventions test. A changed value in a listed row
// must be changed in both places, and that is the point of the list: such a row cannot drift by
// accident.
TEST(ContentFixedRows, MatchTheRoomTables) {
  // Taken by reference, as each record carries several strings that would otherwise be copied on
  // each turn.
  for (const FixedRow& row : kFixedRows) {
    // Called for each row, even when the room is the same as for the row before, so the test
    // depends on Init being repeatable: the 24 rows of room 1 call it 24 times in a row and must
    // find the same table each time. In return the rows may stand in any order, and no row depends
    // on an earlier one having prepared its room.
    ItemsData::Init(row.room);
    // The result points to the table's own record and is used up before the next turn calls Init
    // again, so it never has to outlive a change of room.
    const ItemData* actual = ItemsData::Room(row.room).Find(row.key);
    // An ASSERT, since the comparison below reads through the pointer. A missing key ends the
    // whole test, and the rows after it are not compared in that run; after renaming a key in a
    // room table, correct it here first and run again to see the remaining differences.
    ASSERT_NE(actual, nullptr) << "room " << row.room << " has no " << row.key;
    // Being an EXPECT, a mismatch is reported and the loop goes on, so one run shows each
    // differing row up to the end. Anchors and lists are single strings here, so their order
    // counts: room 1's Drawer must list "Benkica;Sweater;Sock2;Sock1;Shorts" in just that order,
    // although its members stand in the table as Sweater, Benkica, Sock2, Sock1, Shorts. The
    // conventions test looks only at which names are in a list, so this is where the order is
    // held. Numbers must match exactly too, which works because both sides are written as the same
    // literals.
    EXPECT_EQ(*actual, row.data) << "room " << row.room << ", " << row.key;
  }
}

// Closes the gap left by the test above for room 1. That test proves that the listed rows exist;
// equal counts then prove that none is missing from the list, provided that each key is listed
// once. A row entered twice would be counted twice and could hide a missing one, so keep the keys
// of room 1 unique here.
TEST(ContentFixedRows, CoverEveryRowOfRoom1) {
  // Prepares the room in this test as well, so that it gives the same result when it is run alone
  // or in another order.
  ItemsData::Init(1);
  // Unsigned like the table's size(), so the comparison at the end does not mix signed and
  // unsigned values.
  size_t room1Rows = 0;
  // The comparison gives a bool, which adds 1 for a row of room 1 and 0 for the others. Rows of
  // room 1 are counted wherever they stand, so they need not stay together at the top of the list.
  for (const FixedRow& row : kFixedRows) room1Rows += row.room == 1;
  // Both sides are 24 at present. A 25th row in the room table fails here with 24 against 25 until
  // its expected record is added above; the room's entry in the conventions test and the line
  // count in the report test have to follow as well.
  EXPECT_EQ(room1Rows, ItemsData::Room1.size());
}

}  // namespace
}  // namespace game
