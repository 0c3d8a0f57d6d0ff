// Where the game looks for its data: an explicit folder first, then only places found from the
// program's own path, never the folder it was started from.
#include "scenes/asset_paths.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(AssetPathsTest, TheDataFolderIsFoundFromTheProgramsPlaceNeverFromTheWorkingFolder) {
  auto candidates = scenes::DataDirCandidates("/opt/games/prefix/bin/tidyrooms", nullptr);
  ASSERT_FALSE(candidates.empty());
  for (const auto& c : candidates) {
    EXPECT_TRUE(c.is_absolute()) << c;
    EXPECT_EQ(c.string().rfind("/opt/games/prefix/", 0), 0u) << c << " lies outside the program's prefix";
    EXPECT_EQ(c.filename(), "tidyrooms") << c;
  }
  EXPECT_TRUE(scenes::DataDirCandidates("", nullptr).empty());
  EXPECT_TRUE(scenes::DataDirCandidates("", "").empty());

  // A folder named explicitly is the only place looked at.
  auto withEnv = scenes::DataDirCandidates("/opt/games/prefix/bin/tidyrooms", "/srv/tidyrooms-data");
  ASSERT_EQ(withEnv.size(), 1u);
  EXPECT_EQ(withEnv.front(), "/srv/tidyrooms-data");
}

TEST(AssetPathsTest, AFolderIsTheGamesDataOnlyWhenItHoldsTheRooms) {
  fs::path dir = fs::temp_directory_path() / ("tidyrooms-data-" + std::to_string(::getpid()));
  fs::create_directories(dir / "rooms");
  EXPECT_FALSE(scenes::IsDataDir(dir));
  fs::create_directories(dir / "rooms" / "room1.json");  // a folder by that name is not a room
  EXPECT_FALSE(scenes::IsDataDir(dir));
  fs::remove(dir / "rooms" / "room1.json");
  std::ofstream(dir / "rooms" / "room1.json") << "{}";
  EXPECT_TRUE(scenes::IsDataDir(dir));
  fs::remove_all(dir);

  // The test program itself finds the staged data of its build tree.
  EXPECT_TRUE(scenes::IsDataDir(scenes::DataDir()));
  EXPECT_TRUE(fs::is_regular_file(scenes::AssetDir() / "rooms" / "room8.json"));
}
