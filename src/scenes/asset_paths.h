// Where the game's files are. The data folder holds rooms/*.json, art/**/*.svg, sounds/ and the Java
// host's jar. It is found, in order:
//   - $TIDYROOMS_DATA_DIR, when set (then only there);
//   - from the program's own place along the install layout it was configured with (for example
//     bin/tidyrooms -> ../share/tidyrooms, or games/tidyrooms -> ../share/games/tidyrooms), so an
//     installed game works from whatever prefix it was moved to;
//   - in the program's folder laid out as a prefix (DATADIR/tidyrooms beside the program), which is
//     how the build tree stages the data for the programs it builds.
// No path of the source or build tree is compiled in.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

namespace scenes {

// The places looked at, in order, for a program at `exe` (empty entries are skipped).
std::vector<std::filesystem::path> DataDirCandidates(const std::filesystem::path& exe, const char* envDataDir);
// True when `dir` holds the game's rooms.
bool IsDataDir(const std::filesystem::path& dir);

// The data folder of this process (looked up once); empty when none was found, in which case
// `looked` (if given) lists the places tried.
std::filesystem::path DataDir(std::string* looked = nullptr);

std::filesystem::path AssetDir();  // rooms/*.json, art/**/*.svg: the data folder
std::filesystem::path SoundDir();  // the rendered sounds

}  // namespace scenes
