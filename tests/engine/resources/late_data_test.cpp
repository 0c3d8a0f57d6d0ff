// What is still to come: prefixes, their list file, arrivals and who hears of them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/resources/late_data.h"

using engine::LateData;

namespace {

struct LateDataFixture : ::testing::Test {
  void SetUp() override { LateData::Reset(); }
  void TearDown() override { LateData::Reset(); }
};

}  // namespace

TEST_F(LateDataFixture, APathIsPendingUntilItsPrefixArrives) {
  EXPECT_FALSE(LateData::AnyPending());
  EXPECT_FALSE(LateData::Pending("art/room2/Bed.svg"));
  LateData::Expect("art/room2/");
  LateData::Expect("sounds/gameplayMusic.ogg");
  LateData::Expect("art/room2/");  // once
  LateData::Expect("");            // never the whole folder
  EXPECT_EQ(LateData::PendingPrefixes(), (std::vector<std::string>{"art/room2/", "sounds/gameplayMusic.ogg"}));
  EXPECT_TRUE(LateData::Pending("art/room2/Bed.svg"));
  EXPECT_FALSE(LateData::Pending("art/room1/Bed.svg"));
  EXPECT_FALSE(LateData::Pending("art/room"));
  EXPECT_TRUE(LateData::Pending("sounds/gameplayMusic.ogg"));
  LateData::Arrived("art/room");  // not a prefix that was expected
  EXPECT_TRUE(LateData::Pending("art/room2/Bed.svg"));
  EXPECT_FALSE(LateData::NewsWaiting());
  LateData::Arrived("art/room2/");
  EXPECT_FALSE(LateData::Pending("art/room2/Bed.svg"));
  EXPECT_TRUE(LateData::NewsWaiting());
  EXPECT_TRUE(LateData::AnyPending());
}

TEST_F(LateDataFixture, ListenersHearEachArrivalOnceAtDelivery) {
  std::vector<std::string> heard;
  int second = 0;
  const int first = LateData::Listen([&](const std::string& p) {
    heard.push_back("1:" + p);
    // One listener giving up another as it is told: the other is not called after that.
    LateData::Unlisten(second);
  });
  second = LateData::Listen([&](const std::string& p) { heard.push_back("2:" + p); });
  LateData::Expect("a/");
  LateData::Expect("b/");
  LateData::Arrived("a/");
  LateData::Arrived("a/");  // arrived already
  EXPECT_TRUE(heard.empty());  // not until the frame delivers it
  LateData::Deliver();
  EXPECT_EQ(heard, (std::vector<std::string>{"1:a/"}));
  EXPECT_FALSE(LateData::NewsWaiting());
  LateData::Unlisten(first);
  LateData::Arrived("b/");
  LateData::Deliver();
  EXPECT_EQ(heard.size(), 1u);
}

TEST_F(LateDataFixture, TheListFileNamesAPrefixALine) {
  const auto dir = std::filesystem::path(::testing::TempDir()) / "late_data_test";
  std::filesystem::create_directories(dir);
  const std::string file = (dir / "late.txt").string();
  std::string error;
  std::filesystem::remove(file);
  EXPECT_TRUE(LateData::ReadList(file, &error));  // no list: everything is there
  EXPECT_FALSE(LateData::AnyPending());
  std::ofstream(file) << "# the later downloads\nart/room2/\r\n\nsounds/menuMusic.ogg\n";
  EXPECT_TRUE(LateData::ReadList(file, &error)) << error;
  EXPECT_EQ(LateData::PendingPrefixes(), (std::vector<std::string>{"art/room2/", "sounds/menuMusic.ogg"}));
  // A folder in the list's place cannot be read: said, not taken as an empty list.
  LateData::Reset();
  EXPECT_FALSE(LateData::ReadList(dir.string(), &error));
  EXPECT_FALSE(error.empty());
}
