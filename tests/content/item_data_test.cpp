// The record's defaults, the key and list helpers, and the tool set of a room.
#include <gtest/gtest.h>

#include "content/item_data.h"
#include "content/item_key.h"
#include "content/tool_set.h"

namespace game {
namespace {

// Checks ItemData and its helpers as plain values, with no engine behind them. A row built with
// designated initializers takes the defaults for whatever it leaves out, so the rotation test
// rests on the values fixed in the first one, above all -999 for END_ROT. The key test chains two
// helpers: TemplateName cuts the key and ChangedName works on what is left.
TEST(ItemDataDefaults, AreThoseOfAnUnsetRow) {
  const ItemData d;
  EXPECT_EQ(d.ACTION, ItemActionType::rotate);
  EXPECT_EQ(d.SCALE, (engine::Vec2{45, 45}));
  EXPECT_EQ(d.END_SCALE_FACTOR, 1.0f);
  EXPECT_EQ(d.START_ROT, 0);
  EXPECT_EQ(d.END_ROT, -999.0f);
  EXPECT_EQ(d.TOOL, ToolType::none);
  EXPECT_FALSE(d.DESTROY_WITH_I_H);
  for (const std::string* s : {&d.END_POS_ANCHOR, &d.START_POS_ANCHORS, &d.ITEM_HOLDER, &d.ITEMS_LIST,
                               &d.END_POS_ANCHOR2, &d.PREFAB2}) {
    EXPECT_EQ(*s, "");
  }
  // The number is pinned as well as the name: the name test below casts 9 to get the value just
  // past this one.
  EXPECT_EQ(static_cast<int32_t>(ItemActionType::none), 8);
  EXPECT_EQ(static_cast<int32_t>(ToolType::none), 7);
}

TEST(ItemDataDefaults, EndRotationKeepsStartOnlyForTheMarker) {
  // END_ROT is left at -999 here, so the start angle 28 comes back. The next two rows give real
  // angles, and 0 must not be read as unset.
  EXPECT_EQ((ItemData{.START_ROT = 28}).ResolvedEndRotation(), 28.0f);
  EXPECT_EQ((ItemData{.START_ROT = 28, .END_ROT = 0.01f}).ResolvedEndRotation(), 0.01f);
  EXPECT_EQ((ItemData{.START_ROT = 28, .END_ROT = 0}).ResolvedEndRotation(), 0.0f);
}

TEST(ItemDataNames, NameEveryValueAndOnlyThose) {
  EXPECT_EQ(ToString(ItemActionType::rotate), "rotate");
  EXPECT_EQ(ToString(ItemActionType::moveAndChangeSprite), "moveAndChangeSprite");
  EXPECT_EQ(ToString(ItemActionType::eraseSprite), "eraseSprite");
  EXPECT_EQ(ToString(ItemActionType::none), "none");
  EXPECT_EQ(ToString(static_cast<ItemActionType>(9)), "unknown");
  EXPECT_EQ(ToString(ToolType::mop), "mop");
  EXPECT_EQ(ToString(ToolType::brush), "brush");
  EXPECT_EQ(ToString(ToolType::none), "none");
  EXPECT_EQ(ToString(static_cast<ToolType>(-1)), "unknown");
}

TEST(ItemDataKeys, TemplateAndChangedNames) {
  struct Case {
    const char* key;
    const char* templ;
    const char* changed;
  };
  // The key is cut at its first '*', so "A*1*2" gives "A" and "*1" gives an empty name. Then each
  // "_A" becomes "_B", even inside a word: "Salt_Ab" turns into "Salt_Bb".
  for (const Case& c : {Case{"Cobweb*2", "Cobweb", "Cobweb"}, Case{"Pillow_A", "Pillow_A", "Pillow_B"},
                        Case{"Candle", "Candle", "Candle"}, Case{"Cup2_A", "Cup2_A", "Cup2_B"},
                        Case{"A*1*2", "A", "A"}, Case{"*1", "", ""},
                        Case{"Two_A_A", "Two_A_A", "Two_B_B"}, Case{"Salt_Ab*1", "Salt_Ab", "Salt_Bb"}}) {
    EXPECT_EQ(TemplateName(c.key), c.templ) << c.key;
    EXPECT_EQ(ChangedName(TemplateName(c.key)), c.changed) << c.key;
  }
}

TEST(ItemDataKeys, SplitListKeepsOrDropsEmptyPieces) {
  using V = std::vector<std::string>;
  EXPECT_EQ(SplitList("A27;A28;A33", false), (V{"A27", "A28", "A33"}));
  EXPECT_EQ(SplitList("E3", true), (V{"E3"}));
  EXPECT_EQ(SplitList("", false), (V{""}));
  EXPECT_EQ(SplitList("", true), V{});
  // Three separators make four pieces, of which only E3 has text.
  EXPECT_EQ(SplitList(";E3;;", false), (V{"", "E3", "", ""}));
  EXPECT_EQ(SplitList(";E3;;", true), (V{"E3"}));
}

TEST(ItemDataTools, EveryRoomOffersDusterBrushSpongeAndNoOtherNumberAny) {
  const ToolSet kRoomTools{ToolType::duster, ToolType::brush, ToolType::sponge};
  const ToolSet kNoTools{ToolType::none, ToolType::none, ToolType::none};
  for (int room : {1, 2, 5, 8}) EXPECT_EQ(ReturnRoomTools(room), kRoomTools) << room;
  // 0 and 9 lie just outside the rooms; they give three none entries instead of an error.
  for (int room : {0, 9, -1, 100}) EXPECT_EQ(ReturnRoomTools(room), kNoTools) << room;
}

}  // namespace
}  // namespace game
