// Where a file operation on a path really lands: a symlinked file is written through, not replaced
// by a plain file, also when the file it points at does not exist yet.
#pragma once
#include <filesystem>

namespace engine {

// `path` with its symlinks followed, each relative link from the folder it sits in. A loop ends
// after a bounded number of hops on a link, so that the operation on it fails and says so.
std::filesystem::path FollowSymlinks(const std::filesystem::path& path);

}  // namespace engine
