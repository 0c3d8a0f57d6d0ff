// Proves every rule the room tables must keep, over the real tables: keys and their actions in
// table order, counts per room, anchor sets, cleaning templates, holders, alternative goals and
// the few non-integer values. A broken rule here is a room that cannot be finished or looks wrong.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "content/item_key.h"
#include "content/items_data.h"
#include "content/room_tables.h"

namespace game {
namespace {

using namespace rows;

// A run is a stretch of neighbouring table entries that share one action, so a room's table order
// is the runs read one after the other. The same action may come back in a later run: room 1 has
// two move runs, six keys and then four, with the three rotate keys between them.
struct KeyRun {
  ItemActionType action;
  std::vector<std::string> keys;
};

// One room's expected figures, filled by position in Expectations(), so the order of the fields is
// part of the data. The action counts must add up to entries; for room 1 that is 6 + 3 + 10 + 2 +
// 2 + 1 + 0 = 24. Swapping two neighbouring int fields would still compile and silently change
// what each number is checked against.
struct RoomExpectation {
  int room;
  // Checked before anything else in CheckRoom; a different table size ends the checks for that
  // room.
  size_t entries;
  int clean, rotate, move, moveAndChangeSprite, changeSprite, eraseSprite, dispose;
  // Highest start anchor number in the room. Numbering begins at 1, and each number up to this one
  // must be used unless startsLeftOut names it.
  int lastStart;
  std::set<int> startsLeftOut;
  // Highest goal anchor number. Since each goal belongs to one entry, it equals move +
  // moveAndChangeSprite + changeSprite plus the numbers left out: room 1 has 10 + 2 + 2 = 14
  // goals, and with E13 left out the last is 15.
  int lastGoal;
  std::set<int> goalsLeftOut;
  // An eraseSprite entry need not be a holder: room 5 has one, its Curtain, yet expects 0 here.
  int holders;      // entries with an ITEMS_LIST
  // Counts both sides of each pair, so the number is even: room 3's two Cactus entries give 2.
  int altGoals;     // entries with END_POS_ANCHOR2
  std::vector<KeyRun> runs;
};

// Returns a reference to a static list that is built on the first call and lives until the program
// ends, so callers may keep references to its elements.
const std::vector<RoomExpectation>& Expectations() {
  static const std::vector<RoomExpectation> kRooms = {
      {1, 24, 6, 3, 10, 2, 2, 1, 0, 36, {22}, 15, {13}, 1, 0,
       {{clean, {"Cobweb*1", "Cobweb*2", "Stain*1", "Stain*2", "Dirt*1", "Dirt*2"}},
        {moveAndChangeSprite, {"Pillow_A", "Knob_A"}},
        {changeSprite, {"Blanket_A", "LampShade_A"}},
        {eraseSprite, {"Drawer"}},
        {move, {"Candle", "Sweater", "Benkica", "Sock2", "Sock1", "Shorts"}},
        {rotate, {"Picture1", "Picture2", "Picture3"}},
        {move, {"Rocket", "PalmTree", "BabyMonitor", "PictureFrame"}}}},
      {2, 27, 6, 0, 15, 4, 1, 1, 0, 37, {33}, 20, {}, 2, 0,
       {{clean, {"Cobweb*1", "Cobweb*2", "Stain*1", "Stain*2", "Dirt*1", "Dirt*2"}},
        {eraseSprite, {"Door"}},
        {move, {"HairCurlers", "HairBrushRound", "HairGel", "HairDryer", "HairBrushFlat"}},
        {changeSprite, {"DoorWashingMachine_A"}},
        {move, {"Shorts", "Sweater", "Benkica", "Sock1", "Sock2", "Apple1", "Apple2", "ShampooPurple", "Sponge", "SoapBotle"}},
        {moveAndChangeSprite, {"Towel_A", "HeartBottle_A", "ToothBrush_A", "ToothPaste_A"}}}},
      {3, 30, 7, 0, 5, 10, 2, 0, 6, 32, {}, 17, {}, 2, 2,
       {{clean, {"Cobweb*1", "Cobweb*2", "Dirt*1", "Dirt*2", "Stain*1", "Stain*2", "Stain*3"}},
        {dispose, {"AppleBad*1", "AppleBad*2", "CrumpledPaper*1", "CrumpledPaper*2", "BrokenPlate", "BananaBad"}},
        {move, {"Cup", "Cactus*1", "Cactus*2", "Vinegar", "Bread"}},
        {changeSprite, {"Door_A", "BreadBoxLid_A"}},
        {moveAndChangeSprite, {"Cup2_A", "Plate_A", "Salt_A", "Heart_A", "CuttingBoard_A", "Fork_A", "Spoon_A", "Knife_A", "Glowe_A", "TeaTowel_A"}}}},
      {4, 35, 6, 7, 8, 7, 1, 0, 6, 40, {}, 16, {}, 0, 4,
       {{clean, {"Cobweb*1", "Cobweb*2", "Stain*1", "Stain*2", "Dirt*1", "Dirt*2"}},
        {rotate, {"Picture1", "Picture2", "Lamp1", "Lamp3", "Chandelier", "Crown", "VaseAndFlowers"}},
        {moveAndChangeSprite, {"Blanket_A", "BookBlue_A", "BookPink_A", "Doily_A", "Flowers_A", "WheelScrew_A", "Cushion_A"}},
        {changeSprite, {"Curtain_A"}},
        {move, {"Cactus*1", "Cactus*2", "CandleBlue", "CandleWhite", "TeddyBear", "CoffeeCup*1", "CoffeeCup*2", "Kitty"}},
        {dispose, {"AppleBad*1", "AppleBad*2", "Paper", "CrumpledPaper1*1", "CrumpledPaper1*2", "BananaBad"}}}},
      {5, 35, 9, 4, 6, 7, 2, 1, 6, 48, {32}, 15, {}, 0, 0,
       {{clean, {"Cobweb*1", "Cobweb*2", "Cobweb*3", "Stain*1", "Stain*2", "Stain*3", "Dirt*1", "Dirt*2", "Dirt*3"}},
        {moveAndChangeSprite, {"Scissors_A", "Pen_A", "Pencil_A", "PinkBook_A", "GreenBook_A", "BlueBook_A", "BrownBook_A"}},
        {changeSprite, {"LampSpring_A", "Vase_A"}},
        {move, {"Box", "Quill", "PinkCandle", "PalmTree", "BlueCandle", "CoffeeCup"}},
        {dispose, {"Paper", "BrokenPlate", "CrumpledPaper1*1", "CrumpledPaper1*2", "Apple", "Banana"}},
        {rotate, {"Painting3", "Painting2", "Chandelier", "Clock"}},
        {eraseSprite, {"Curtain"}}}},
      {6, 39, 7, 5, 18, 2, 1, 0, 6, 48, {}, 21, {}, 1, 6,
       {{clean, {"Cobweb*1", "Cobweb*2", "Cobweb*3", "Stain*1", "Stain*2", "Dirt*1", "Dirt*2"}},
        {dispose, {"Apple*1", "Apple*2", "Banana", "CrumpledPaper*1", "CrumpledPaper*2", "BrokenPlate"}},
        {rotate, {"Poster", "MushrumShade", "O", "Note", "Painting"}},
        {move, {"TeaPot", "LavaLamp", "FlowerPot1", "FlowerPot2", "Lego1", "Lego2", "Puppy", "Kitty", "TeddyBear", "TeaCup1", "TeaCup2", "LetterBricks", "Ball", "RubberDucky", "Airplane", "Car", "Elephant", "Octopuss"}},
        {changeSprite, {"ToyChestLid_A"}},
        {moveAndChangeSprite, {"Book_A", "Book2_A"}}}},
      {7, 38, 9, 3, 10, 6, 2, 1, 7, 42, {}, 18, {}, 1, 0,
       {{clean, {"Cobweb*1", "Cobweb*2", "Cobweb*3", "Stain*1", "Stain*2", "Stain*3", "Dirt*1", "Dirt*2", "Dirt*3"}},
        {eraseSprite, {"Drawer"}},
        {rotate, {"Picture1", "Picture2", "Picture3"}},
        {dispose, {"BrokenPlate", "CrumpledPaper*1", "CrumpledPaper*2", "CrumpledPaper*3", "AppleBad*1", "AppleBad*2", "BananaBad"}},
        {move, {"Shoes1", "Shoe2", "Shoe3", "Shoe4", "Shoe5"}},
        {changeSprite, {"Stool_A", "Vase_A"}},
        {moveAndChangeSprite, {"Knob_A", "Vest_A", "Sweater_A", "Benka_A", "Jacket_A", "Shirt_A"}},
        {move, {"Shorts", "Sock1", "Sock2", "Sock3", "Sock4"}}}},
      {8, 39, 9, 4, 15, 7, 3, 1, 0, 39, {}, 25, {}, 2, 0,
       {{clean, {"Cobweb*1", "Cobweb*2", "Cobweb*3", "Stain*1", "Stain*2", "Stain*3", "Dirt*1", "Dirt*2", "Dirt*3"}},
        {eraseSprite, {"Drawer"}},
        {changeSprite, {"Door_A", "Perfume_A", "Poster_A"}},
        {moveAndChangeSprite, {"GreenBook_A", "PinkBook_A", "Shoe_A", "Brush_A", "Flower_A", "EyeShadow_A", "Brush2_A"}},
        {rotate, {"Chandelier", "Lamp", "Picture1", "Picture2"}},
        {move, {"CandlePink", "CandleWhite", "Powder", "Perfume2", "HairBrushRound", "HairBrushFlat", "HairDryer", "HairCurlers", "HairStraightener", "Wig1", "Wig2", "Comb", "Bracelete", "Necklace", "Tiara"}}}},
  };
  return kRooms;
}

// Compared with == on purpose: a row written as 0.01f holds the same float bit for bit, so no
// tolerance is needed, and a value such as 0.02f is not mistaken for it.
constexpr float kNearlyZero = 0.01f;

// These are the actions whose entries must name an END_POS_ANCHOR; for the others CheckRoom
// demands an empty one. A new action that reads a goal has to be added here, or its entries fail
// for having one.
bool NeedsGoal(ItemActionType a) {
  return a == move || a == moveAndChangeSprite || a == changeSprite;
}

// "A12" with prefix 'A' gives 12; anything else (no number, leading zero, other letter) gives 0.
int AnchorNumber(const std::string& name, char prefix) {
  // The length test comes first so that name[1] exists when it is read. Refusing a leading zero
  // keeps one spelling per anchor: "A07" gives 0 instead of counting as A7. It also makes 0 free
  // to mean a bad name, as "A0" is refused too.
  if (name.size() < 2 || name[0] != prefix || name[1] == '0') return 0;
  // std::stoi alone would be too lenient: it stops at the first character that is not a digit, so
  // "A12x" would pass as 12, and it accepts a sign, so "A-3" would give -3.
  if (!std::all_of(name.begin() + 1, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return 0;
  // There is at least one digit here, so stoi has something to convert; a number too large for int
  // would make it throw std::out_of_range.
  return std::stoi(name.substr(1));
}

// Builds the set of anchor numbers a room must use, from 1 up to and including last. For room 1's
// start anchors, last 36 with {22} left out gives 35 numbers. A last of 0 gives an empty set.
std::set<int> Range(int last, const std::set<int>& leftOut) {
  std::set<int> all;
  for (int i = 1; i <= last; ++i) {
    if (!leftOut.count(i)) all.insert(i);
  }
  return all;
}

// The floor of a whole number is the number itself, also below zero: -90 passes, while 0.01 has
// floor 0 and fails. The unset END_ROT of -999 passes as well.
bool IsIntegral(float v) { return std::floor(v) == v; }

// Per-room rules; counts that span rooms are returned through the totals.
struct Totals {
  // These are added at the very end of CheckRoom, so a room that stops early at an ASSERT leaves
  // them short and the sums in the test fail too. mcs stands for moveAndChangeSprite and erase for
  // eraseSprite.
  int entries = 0, clean = 0, rotate = 0, move = 0, mcs = 0, changeSprite = 0, erase = 0, dispose = 0;
  // Raised entry by entry inside the loop, unlike the counts above, so a room that stops halfway
  // has already contributed some.
  int nearlyZero = 0;
  std::vector<std::string> zeroEndRot;      // "room:key"
  std::vector<std::string> factor0701;      // "room:key"
};

// Checks one table against its expectation in three passes: order and counts first, then each
// entry alone and against its holder or partner, and last the anchor sets and counts collected on
// the way. It returns void because the ASSERT macros need that; a failed ASSERT leaves this
// function alone, so the test still goes on to the next room.
void CheckRoom(const RoomExpectation& ex, Totals& totals) {
  // Adds the room number to each failure message printed while this function runs.
  SCOPED_TRACE("room " + std::to_string(ex.room));
  ItemsData::Init(ex.room);
  const RoomTable& table = ItemsData::Room(ex.room);
  ASSERT_EQ(table.size(), ex.entries);

  // Keys and actions, in table order.
  std::vector<std::pair<std::string, ItemActionType>> expectedOrder;
  // Flattens the runs into one key and action pair per entry, so a single vector comparison proves
  // the keys, their order and their actions together.
  for (const KeyRun& run : ex.runs) {
    for (const std::string& k : run.keys) expectedOrder.emplace_back(k, run.action);
  }
  std::vector<std::pair<std::string, ItemActionType>> actualOrder;
  for (const auto& [key, d] : table) actualOrder.emplace_back(key, d.ACTION);
  EXPECT_EQ(actualOrder, expectedOrder);

  // Reading a missing action with [] inserts it with count 0, which is what a room without that
  // action expects, such as room 2 with no rotate entries.
  std::map<ItemActionType, int> perAction;
  for (const auto& [key, d] : table) ++perAction[d.ACTION];
  EXPECT_EQ(perAction[clean], ex.clean);
  EXPECT_EQ(perAction[rotate], ex.rotate);
  EXPECT_EQ(perAction[move], ex.move);
  EXPECT_EQ(perAction[moveAndChangeSprite], ex.moveAndChangeSprite);
  EXPECT_EQ(perAction[changeSprite], ex.changeSprite);
  EXPECT_EQ(perAction[eraseSprite], ex.eraseSprite);
  EXPECT_EQ(perAction[dispose], ex.dispose);
  // Counts cannot be negative, so a sum of 0 proves that neither action occurs.
  EXPECT_EQ(perAction[ItemActionType::hide] + perAction[ItemActionType::none], 0);

  std::map<std::string, const ItemData*> byTemplate;  // holders and alternatives look up here
  // emplace keeps the first entry when a template repeats, as with Cobweb*1 and Cobweb*2, which
  // both come under Cobweb. The values point into the table rather than copying it, so the table
  // must stay unchanged while the map is in use.
  for (const auto& [key, d] : table) byTemplate.emplace(TemplateName(key), &d);

  // Numbers are gathered across the whole room, so a repeated anchor shows up at once and gaps
  // show up after the loop.
  std::set<int> starts, goals;
  std::map<std::string, int> cleanTemplates;
  int holders = 0, altGoals = 0;
  for (const auto& [key, d] : table) {
    // Lasts for one turn of the loop, so failures below name both the room and the entry's key.
    SCOPED_TRACE(key);
    const std::string name = TemplateName(key);

    // Start anchors: well formed, never shared within the room.
    for (const std::string& a : SplitList(d.START_POS_ANCHORS, false)) {
      int n = AnchorNumber(a, 'A');
      EXPECT_GT(n, 0) << "bad start anchor '" << a << "'";
      // insert reports false when the number is already there. An entry with several start anchors
      // claims each of them: room 1's Cobweb*1 has "A1;A3" and takes 1 and 3, which leaves 2 for
      // Cobweb*2. A malformed name goes in as 0, so a second one in the room is also reported as a
      // repeat.
      EXPECT_TRUE(starts.insert(n).second) << a << " is listed twice";
    }
    // Goal anchor: exactly for the actions that read one, never the goal of two entries.
    if (NeedsGoal(d.ACTION)) {
      int n = AnchorNumber(d.END_POS_ANCHOR, 'E');
      EXPECT_GT(n, 0) << "bad goal anchor '" << d.END_POS_ANCHOR << "'";
      EXPECT_TRUE(goals.insert(n).second) << d.END_POS_ANCHOR << " is the goal of two entries";
    } else {
      EXPECT_EQ(d.END_POS_ANCHOR, "");
    }

    // Cleaning: only the three dirt templates, each with its own tool; nothing else has a tool.
    if (d.ACTION == clean) {
      // Static, so the map is built once and shared by the later entries and rooms.
      static const std::map<std::string, ToolType> kCleanTool = {
          {"Cobweb", duster}, {"Stain", sponge}, {"Dirt", brush}};
      auto it = kCleanTool.find(name);
      // Has to be an ASSERT, because the next check reads through the iterator.
      ASSERT_NE(it, kCleanTool.end()) << "no dirt template";
      EXPECT_EQ(d.TOOL, it->second);
      EXPECT_NE(key.find('*'), std::string::npos) << "dirt keys carry an instance number";
      ++cleanTemplates[name];
    } else {
      EXPECT_EQ(d.TOOL, ToolType::none);
    }

    if (d.ACTION == dispose) {
      // The expected record copies the scale and start anchors from the entry itself, so those two
      // always match; a value other than the default in another field, such as a tool or a
      // rotation, makes the records differ.
      EXPECT_EQ(d, (ItemData{.ACTION = dispose, .SCALE = d.SCALE, .START_POS_ANCHORS = d.START_POS_ANCHORS}))
          << "a dispose entry sets only its scale and start anchors";
    }

    // Rotations: a tap on a rotate item must visibly turn it; goal turns are whole degrees apart
    // from the nearly-zero 0.01 (and one plain 0).
    if (d.ACTION == rotate) {
      // The resolved rotation is compared, not END_ROT: an unset END_ROT holds -999, which would
      // differ from an ordinary start angle and so hide a missing goal. START_ROT is an integer
      // and is cast so that both sides are floats.
      EXPECT_NE(d.ResolvedEndRotation(), static_cast<float>(d.START_ROT));
    }
    // This applies to each action, not just rotate. The nearly-zero value has to be taken out
    // first, since the whole-number check would refuse it.
    if (d.END_ROT == kNearlyZero) {
      ++totals.nearlyZero;
    } else {
      EXPECT_TRUE(IsIntegral(d.END_ROT)) << d.END_ROT;
    }
    // Collected by name instead of failing here, so the test can demand that one particular entry
    // holds a plain 0.
    if (d.END_ROT == 0.0f) totals.zeroEndRot.push_back(std::to_string(ex.room) + ":" + key);

    // The lookup is exact, so a new factor must be added here before a room may use it. 0.7 and
    // 0.701 are distinct members, and the entries using 0.701 are listed for the test to compare.
    static const std::set<float> kFactors = {1.0f, 0.001f, 0.45f, 0.6f, 0.7f, 0.701f, 0.8f, 1.2f};
    EXPECT_TRUE(kFactors.count(d.END_SCALE_FACTOR)) << d.END_SCALE_FACTOR;
    if (d.END_SCALE_FACTOR == 0.701f) totals.factor0701.push_back(std::to_string(ex.room) + ":" + key);

    // A member must be a draggable item of this room listed by its holder under the name it
    // reports itself by; an erasing holder can only fade once every member is its child.
    if (!d.ITEM_HOLDER.empty()) {
      EXPECT_TRUE(d.ACTION == move || d.ACTION == moveAndChangeSprite);
      // Holders are looked up by template name, and a suffix such as _A belongs to that name:
      // members write "Door_A", not "Door".
      auto h = byTemplate.find(d.ITEM_HOLDER);
      ASSERT_NE(h, byTemplate.end()) << "holder " << d.ITEM_HOLDER << " is not in the room";
      const ItemData& holder = *h->second;
      std::vector<std::string> list = SplitList(holder.ITEMS_LIST, true);
      // Lists use the changed name. In room 3, Cup2_A must appear in Door_A's list as Cup2_B,
      // while Cup appears as Cup. A count of exactly 1 refuses both a missing and a doubled name.
      EXPECT_EQ(std::count(list.begin(), list.end(), ChangedName(name)), 1)
          << d.ITEM_HOLDER << "'s list lacks " << ChangedName(name);
      // A changeSprite holder is free in this respect: the members of room 2's
      // DoorWashingMachine_A leave the flag unset, whereas those of its erasing Door must set it.
      if (holder.ACTION == eraseSprite) {
        EXPECT_TRUE(d.DESTROY_WITH_I_H);
      }
    } else {
      EXPECT_FALSE(d.DESTROY_WITH_I_H) << "goes away with a holder it does not have";
    }
    if (!d.ITEMS_LIST.empty()) {
      ++holders;
      EXPECT_TRUE(d.ACTION == changeSprite || d.ACTION == eraseSprite);
      // The reverse of the member check above: each listed name must belong to exactly one entry
      // that names this holder. Together the two directions make the list and the set of members
      // equal.
      for (const std::string& member : SplitList(d.ITEMS_LIST, false)) {
        int found = 0;
        for (const auto& [mk, md] : table) {
          // The condition is a bool, so it adds 1 for a match and 0 otherwise.
          found += md.ITEM_HOLDER == name && ChangedName(TemplateName(mk)) == member;
        }
        EXPECT_EQ(found, 1) << "list names '" << member << "', which is not one of its members";
      }
    }

    // Alternative goals: move entries in pairs, each naming the other's goal and template.
    if (!d.END_POS_ANCHOR2.empty() || !d.PREFAB2.empty()) {
      ++altGoals;
      EXPECT_EQ(d.ACTION, move);
      EXPECT_EQ(d.END_SCALE_FACTOR, 1.0f);
      EXPECT_EQ(d.ITEM_HOLDER, "");
      std::vector<std::string> alt = SplitList(d.END_POS_ANCHOR2, true);
      std::vector<std::string> prefab = SplitList(d.PREFAB2, true);
      // The two size checks guard the reads of alt[0] and prefab[0] below.
      ASSERT_EQ(alt.size(), 1u);
      ASSERT_EQ(prefab.size(), 1u);
      EXPECT_TRUE(byTemplate.count(prefab[0])) << "alternative template " << prefab[0] << " unknown";
      int partners = 0;
      // Finds the partner by its goal. In room 3, Cactus*1 has goal E2 and alternative E3; the
      // scan stops at Cactus*2, whose goal is E3, and requires its alternative to be E2 and its
      // template to be Cactus, the PREFAB2 of Cactus*1.
      for (const auto& [pk, pd] : table) {
        if (pd.END_POS_ANCHOR != alt[0]) continue;
        ++partners;
        EXPECT_EQ(pd.END_POS_ANCHOR2, d.END_POS_ANCHOR) << pk << " does not point back";
        EXPECT_EQ(TemplateName(pk), prefab[0]) << "partner " << pk;
      }
      // Zero would mean that no entry has the alternative as its own goal.
      EXPECT_EQ(partners, 1);
    }
  }

  // Set equality catches both a gap and a number beyond the last, so adding or dropping an anchor
  // in a table means changing the expectation with it.
  EXPECT_EQ(starts, Range(ex.lastStart, ex.startsLeftOut));
  EXPECT_EQ(goals, Range(ex.lastGoal, ex.goalsLeftOut));
  for (const auto& [name, n] : cleanTemplates) {
    EXPECT_TRUE(n == 2 || n == 3) << name << " appears " << n << " times";
  }
  // Names outside the three templates have already stopped the room, so a size of 3 means that
  // Cobweb, Stain and Dirt each occur.
  EXPECT_EQ(cleanTemplates.size(), 3u);
  EXPECT_EQ(holders, ex.holders);
  EXPECT_EQ(altGoals, ex.altGoals);

  // Reached when no ASSERT has fired, so the sums cover rooms that were checked to the end.
  totals.entries += static_cast<int>(table.size());
  totals.clean += perAction[clean];
  totals.rotate += perAction[rotate];
  totals.move += perAction[move];
  totals.mcs += perAction[moveAndChangeSprite];
  totals.changeSprite += perAction[changeSprite];
  totals.erase += perAction[eraseSprite];
  totals.dispose += perAction[dispose];
}

// Runs the rooms in order with one shared Totals, then checks what no single room can show: the
// sums and the rare values.
TEST(ContentConventions, EveryRoomKeepsEveryRule) {
  Totals totals;
  for (const RoomExpectation& ex : Expectations()) CheckRoom(ex, totals);

  // The room sizes added up: 24 + 27 + 30 + 35 + 35 + 39 + 38 + 39 = 267. The seven action totals
  // below add up to the same number, so a row added to a room changes this figure, one action
  // total and that room's expectation.
  EXPECT_EQ(totals.entries, 267);
  EXPECT_EQ(totals.clean, 59);
  EXPECT_EQ(totals.rotate, 26);
  EXPECT_EQ(totals.move, 87);
  EXPECT_EQ(totals.mcs, 45);
  EXPECT_EQ(totals.changeSprite, 14);
  EXPECT_EQ(totals.erase, 5);
  EXPECT_EQ(totals.dispose, 31);
  EXPECT_EQ(totals.nearlyZero, 39);
  // Order counts in these two lists: entries are recorded room by room and, within a room, in
  // table order.
  EXPECT_EQ(totals.zeroEndRot, std::vector<std::string>{"6:Book_A"});
  EXPECT_EQ(totals.factor0701,
            (std::vector<std::string>{"2:Shorts", "2:Sweater", "2:Benkica", "2:Sock1", "2:Sock2"}));
}

}  // namespace
}  // namespace game
