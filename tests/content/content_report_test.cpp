// The content listing: every field of every record, in table order, as text or JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "content/content_report.h"
#include "content/items_data.h"

namespace game {
namespace {

// Parses the printed JSON and compares it with the table in step, so a lost, added or reordered
// record is caught as well as a wrong value.
TEST(ContentReport, JsonReadsBackAsTheTable) {
  for (int room = ItemsData::kFirstRoom; room <= ItemsData::kLastRoom; ++room) {
    SCOPED_TRACE("room " + std::to_string(room));
    std::ostringstream out, err;
    ASSERT_EQ(PrintRoomTable(room, true, out, err), 0);
    EXPECT_EQ(err.str(), "");
    const nlohmann::json all = nlohmann::json::parse(out.str());
    const RoomTable& table = ItemsData::Room(room);
    ASSERT_TRUE(all.is_array());
    ASSERT_EQ(all.size(), table.size());
    size_t i = 0;
    for (const auto& [key, d] : table) {
      // The size check above keeps this index within the array.
      const nlohmann::json& o = all[i++];
      SCOPED_TRACE(key);
      // The key plus the 13 fields of a record; a new field must be added to this number and to
      // the checks below.
      EXPECT_EQ(o.size(), 14u);
      EXPECT_EQ(o.at("key"), key);
      EXPECT_EQ(o.at("ACTION"), ToString(d.ACTION));
      EXPECT_EQ(o.at("SCALE").get<std::vector<float>>(), (std::vector<float>{d.SCALE.x, d.SCALE.y}));
      // Parsed numbers are doubles; narrowing them to float gives back the stored value if enough
      // digits were printed.
      EXPECT_EQ(o.at("END_SCALE_FACTOR").get<float>(), d.END_SCALE_FACTOR);
      EXPECT_EQ(o.at("END_POS_ANCHOR"), d.END_POS_ANCHOR);
      EXPECT_EQ(o.at("START_POS_ANCHORS"), d.START_POS_ANCHORS);
      EXPECT_EQ(o.at("START_ROT").get<int32_t>(), d.START_ROT);
      EXPECT_EQ(o.at("END_ROT").get<float>(), d.END_ROT);
      EXPECT_EQ(o.at("TOOL"), ToString(d.TOOL));
      EXPECT_EQ(o.at("ITEM_HOLDER"), d.ITEM_HOLDER);
      EXPECT_EQ(o.at("DESTROY_WITH_I_H").get<bool>(), d.DESTROY_WITH_I_H);
      EXPECT_EQ(o.at("ITEMS_LIST"), d.ITEMS_LIST);
      EXPECT_EQ(o.at("END_POS_ANCHOR2"), d.END_POS_ANCHOR2);
      EXPECT_EQ(o.at("PREFAB2"), d.PREFAB2);
    }
    // Printing a room also leaves it as the active one.
    EXPECT_EQ(&ItemsData::ActiveRoom(), &table);
  }
}

// Looks at the raw text, because a parsed nlohmann::json object sorts its keys and would lose the
// order in which they were written.
TEST(ContentReport, JsonWritesFieldsInRecordOrderAndShortFloats) {
  std::ostringstream out, err;
  ASSERT_EQ(PrintRoomTable(1, true, out, err), 0);
  const std::string text = out.str();
  // Pillow_A's goal rotation is written as designed, not as the float's long expansion.
  const size_t pillow = text.find("\"Pillow_A\"");
  ASSERT_NE(pillow, std::string::npos);
  EXPECT_NE(text.find("\"END_ROT\": 0.01,", pillow), std::string::npos);
  EXPECT_LT(text.find("\"key\""), text.find("\"ACTION\""));
  EXPECT_LT(text.find("\"END_POS_ANCHOR2\""), text.find("\"PREFAB2\""));
}

TEST(ContentReport, TextIsOneLinePerRecord) {
  std::ostringstream out, err;
  ASSERT_EQ(PrintRoomTable(1, false, out, err), 0);
  std::istringstream lines(out.str());
  std::vector<std::string> all;
  // getline drops the line ends, and a final newline adds no empty entry, so the size is the
  // number of records.
  for (std::string line; std::getline(lines, line);) all.push_back(line);
  ASSERT_EQ(all.size(), 24u);
  EXPECT_EQ(all.front(),
            "Cobweb*1 ACTION=clean SCALE=40x40 END_SCALE_FACTOR=1 END_POS_ANCHOR=\"\" "
            "START_POS_ANCHORS=\"A1;A3\" START_ROT=-45 END_ROT=-999 TOOL=duster ITEM_HOLDER=\"\" "
            "DESTROY_WITH_I_H=false ITEMS_LIST=\"\" END_POS_ANCHOR2=\"\" PREFAB2=\"\"");
  // rfind from position 0 can match only at the start, which makes it a prefix test.
  EXPECT_EQ(all.back().rfind("PictureFrame ACTION=move SCALE=35x35 ", 0), 0u);
  EXPECT_NE(all.back().find(" END_ROT=0.01 "), std::string::npos);
}

TEST(ContentReport, RoomOutsideTheEightIsAnError) {
  // Sets a known active room first, so the last check can show that the failed calls did not
  // change it.
  ItemsData::Init(2);
  // The nearest numbers outside the range 1 to 8, one on each side.
  for (int room : {9, 0}) {
    std::ostringstream out, err;
    EXPECT_EQ(PrintRoomTable(room, true, out, err), 2);
    EXPECT_EQ(out.str(), "");
    EXPECT_NE(err.str().find("no room " + std::to_string(room)), std::string::npos) << err.str();
  }
  EXPECT_EQ(&ItemsData::ActiveRoom(), &ItemsData::Room2);
}

}  // namespace
}  // namespace game
