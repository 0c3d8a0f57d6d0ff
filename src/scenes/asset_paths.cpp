// Finding the game's files.
#include "scenes/asset_paths.h"

#include <system_error>

namespace scenes {

namespace {
std::filesystem::path Installed(const char* sub) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  std::filesystem::path p = exe.parent_path().parent_path() / "share" / "tidyrooms" / sub;
  return std::filesystem::is_directory(p, ec) ? p : std::filesystem::path();
}
}  // namespace

std::filesystem::path AssetDir() {
  std::filesystem::path p = Installed("assets");
  return p.empty() ? std::filesystem::path(TR_ASSET_DIR) : p;
}

std::filesystem::path SoundDir() {
  std::filesystem::path p = Installed("sounds");
  return p.empty() ? std::filesystem::path(TR_SOUND_DIR) : p;
}

}  // namespace scenes
