// Room 1, the bedroom: the first level and the one the tutorial runs in.
#include "content/room_tables.h"

namespace game {

using namespace rows;

// Adds the rows of room 1 to the table that ItemsData::Init hands over while it is still empty.
// Row order matters, because the table enumerates in the order of adding. Rows refer to each other
// by key through ITEMS_LIST and ITEM_HOLDER, so renaming a key means changing both sides. No start
// or goal anchor is used by two rows.
void FillRoom1(RoomTable& t) {
  // The "*1" and "*2" endings keep the keys distinct while TemplateName gives "Cobweb" for both.
  Add(t, "Cobweb*1", {.ACTION = clean, .SCALE = {40, 40}, .START_POS_ANCHORS = "A1;A3", .START_ROT = -45, .TOOL = duster});
  Add(t, "Cobweb*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A2", .TOOL = duster});
  // END_ROT is left at its marker, so the resolved end rotation is the start one, -170.
  Add(t, "Stain*1", {.ACTION = clean, .SCALE = {35, 35}, .START_POS_ANCHORS = "A4;A5", .START_ROT = -170, .TOOL = sponge});
  Add(t, "Stain*2", {.ACTION = clean, .SCALE = {30, 30}, .START_POS_ANCHORS = "A6", .START_ROT = 28, .TOOL = sponge});
  Add(t, "Dirt*1", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A7;A9", .TOOL = brush});
  Add(t, "Dirt*2", {.ACTION = clean, .SCALE = {40, 30}, .START_POS_ANCHORS = "A8", .TOOL = brush});
  // ChangedName turns this key into "Pillow_B", so the "_A" ending has to stay.
  Add(t, "Pillow_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E2", .START_POS_ANCHORS = "A18;A34", .END_ROT = 0.01f});
  Add(t, "Knob_A", {.ACTION = moveAndChangeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E5", .START_POS_ANCHORS = "A21;A30", .END_ROT = 0.01f});
  Add(t, "Blanket_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E7", .START_POS_ANCHORS = "A23", .END_ROT = 0.01f});
  // The only row here that names an end rotation below zero: it starts at 0 and ends at -90.
  Add(t, "LampShade_A", {.ACTION = changeSprite, .SCALE = {35, 35}, .END_POS_ANCHOR = "E9", .START_POS_ANCHORS = "A25", .END_ROT = -90});
  // Each of the five listed names is the key of a row below, and each of those rows names "Drawer"
  // as its holder. Adding a garment takes a change in both places.
  Add(t, "Drawer", {.ACTION = eraseSprite, .SCALE = {37, 35}, .START_POS_ANCHORS = "A11", .START_ROT = 90, .END_ROT = 90, .ITEMS_LIST = "Benkica;Sweater;Sock2;Sock1;Shorts"});
  Add(t, "Candle", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E8", .START_POS_ANCHORS = "A24", .END_ROT = 0.01f});
  // This garment has the factor 0.6; the other four in the drawer use 0.7.
  Add(t, "Sweater", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.6f, .END_POS_ANCHOR = "E1", .START_POS_ANCHORS = "A17;A32", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Benkica", {.ACTION = move, .SCALE = {39, 39}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E4", .START_POS_ANCHORS = "A20", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Sock2", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E10", .START_POS_ANCHORS = "A26;A35", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  // Sock1 keeps the default scale, larger than its drawer mates.
  Add(t, "Sock1", {.ACTION = move, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E11", .START_POS_ANCHORS = "A27;A28;A33", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  Add(t, "Shorts", {.ACTION = move, .SCALE = {35, 35}, .END_SCALE_FACTOR = 0.7f, .END_POS_ANCHOR = "E3", .START_POS_ANCHORS = "A19;A31", .ITEM_HOLDER = "Drawer", .DESTROY_WITH_I_H = true});
  // The three pictures set no goal anchor and no scale, so the scale stays 45 by 45; only the
  // rotation differs between start and end.
  Add(t, "Picture1", {.ACTION = rotate, .START_POS_ANCHORS = "A15", .START_ROT = -25, .END_ROT = 0.01f});
  Add(t, "Picture2", {.ACTION = rotate, .START_POS_ANCHORS = "A16", .START_ROT = 15, .END_ROT = 0.01f});
  Add(t, "Picture3", {.ACTION = rotate, .START_POS_ANCHORS = "A14", .START_ROT = -15, .END_ROT = 0.01f});
  Add(t, "Rocket", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E12", .START_POS_ANCHORS = "A29;A36", .START_ROT = 90, .END_ROT = 90});
  // With neither rotation set, the marker resolves to START_ROT, which is 0.
  Add(t, "PalmTree", {.ACTION = move, .END_POS_ANCHOR = "E6", .START_POS_ANCHORS = "A10"});
  Add(t, "BabyMonitor", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E14", .START_POS_ANCHORS = "A12"});
  Add(t, "PictureFrame", {.ACTION = move, .SCALE = {35, 35}, .END_POS_ANCHOR = "E15", .START_POS_ANCHORS = "A13", .END_ROT = 0.01f});
}

}  // namespace game
