// Renders every sound of the game once, at build time, into WAV files that the game loads, so that
// starting the game never waits for the synthesiser.
#include <filesystem>
#include <iostream>

#include "audio/synth.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: bake_sounds OUTPUT_FOLDER\n";
    return 2;
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  for (game::GameSound s : game::kAllGameSounds) {
    engine::AudioClip clip = game::RenderSound(s);
    std::filesystem::path file = out / (std::string(game::SoundName(s)) + ".wav");
    if (!game::WriteWav(clip, file.string())) {
      std::cerr << "bake_sounds: cannot write " << file << '\n';
      return 1;
    }
  }
  return 0;
}
