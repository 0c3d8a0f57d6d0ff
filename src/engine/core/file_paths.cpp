// Following a path's symlinks to the file it names.
#include "engine/core/file_paths.h"

#include <system_error>

namespace engine {

namespace fs = std::filesystem;

namespace {
constexpr int kMaxSymlinkHops = 40;
}  // namespace

fs::path FollowSymlinks(const fs::path& path) {
  fs::path at = path;
  for (int hop = 0; hop < kMaxSymlinkHops; ++hop) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(at, ec))) return at;
    fs::path next = fs::read_symlink(at, ec);
    if (ec) return at;
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return at;
}

}  // namespace engine
