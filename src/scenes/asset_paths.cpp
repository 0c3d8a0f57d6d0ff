// Finding the game's files.
#include "scenes/asset_paths.h"

#include <cstdlib>
#include <mutex>
#include <system_error>

namespace scenes {

namespace fs = std::filesystem;

std::vector<fs::path> DataDirCandidates(const fs::path& exe, const char* envDataDir) {
  std::vector<fs::path> out;
  // A folder named explicitly is the only one: a mistyped one should not quietly play other data.
  if (envDataDir && *envDataDir) return {fs::path(envDataDir)};
  if (!exe.empty()) {
    fs::path dir = exe.parent_path();
    out.push_back((dir / TR_DATA_FROM_BIN).lexically_normal());
    out.push_back((dir / TR_DATA_FROM_PREFIX).lexically_normal());
  }
  return out;
}

bool IsDataDir(const fs::path& dir) {
  std::error_code ec;
  return fs::is_regular_file(dir / "rooms" / "room1.json", ec);
}

fs::path DataDir(std::string* looked) {
  static std::once_flag once;
  static fs::path found;
  static std::string tried;
  std::call_once(once, [] {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) exe.clear();
    auto candidates = DataDirCandidates(exe, std::getenv("TIDYROOMS_DATA_DIR"));
    for (const auto& c : candidates) {
      if (IsDataDir(c)) {
        found = c;
        return;
      }
      tried += (tried.empty() ? "" : ", ") + c.string();
    }
  });
  if (looked) *looked = tried;
  return found;
}

fs::path AssetDir() {
  fs::path dir = DataDir();
  // Never a relative path, which would read from wherever the game was started: with no data
  // folder (the program refuses to start then), files are looked for where the install puts them.
  if (dir.empty()) {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    dir = ec ? fs::path("/nonexistent") : (exe.parent_path() / TR_DATA_FROM_BIN).lexically_normal();
  }
  return dir;
}

fs::path SoundDir() { return AssetDir() / "sounds"; }

}  // namespace scenes
