// Where the game's files are: next to an installed program (share/tidyrooms), or in the source and
// build trees of a developer's checkout.
#pragma once
#include <filesystem>

namespace scenes {

std::filesystem::path AssetDir();  // rooms/*.json, art/**/*.svg
std::filesystem::path SoundDir();  // the rendered *.wav files

}  // namespace scenes
