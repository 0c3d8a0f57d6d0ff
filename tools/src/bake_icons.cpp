// Renders the application icon from its SVG into the PNG sizes the desktop's icon theme looks for,
// once, at build time, with the same SVG rasteriser the game draws its pictures and its window
// icon with. Usage: tr_bake_icons ICON.svg OUT_DIR NAME SIZE... writes OUT_DIR/SIZExSIZE/apps/NAME.png.
#define SDL_MAIN_HANDLED
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "tr_bake_icons: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Fail("usage: tr_bake_icons ICON.svg OUT_DIR NAME SIZE...");
  const std::string svg = argv[1];
  const fs::path outDir = argv[2];
  const std::string name = argv[3];
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    long size = std::strtol(argv[i], &end, 10);
    if (*argv[i] == '\0' || *end != '\0' || size < 16 || size > 1024) return Fail(std::string("not an icon size: ") + argv[i]);
    SDL_RWops* rw = SDL_RWFromFile(svg.c_str(), "rb");
    if (!rw) return Fail("cannot read " + svg + ": " + SDL_GetError());
    // The icon is square: rendered by its width, its height must come out the same.
    SDL_Surface* picture = IMG_LoadSizedSVG_RW(rw, static_cast<int>(size), 0);
    SDL_RWclose(rw);
    if (!picture) return Fail("cannot render " + svg + ": " + SDL_GetError());
    if (picture->w != size || picture->h != size) {
      SDL_FreeSurface(picture);
      return Fail(svg + " is not square: it renders " + std::to_string(size) + " px wide as " +
                  std::to_string(picture->w) + "x" + std::to_string(picture->h));
    }
    const std::string side = std::to_string(size);
    const fs::path folder = outDir / (side + "x" + side) / "apps";
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) return Fail("cannot create " + folder.string() + ": " + ec.message());
    const fs::path png = folder / (name + ".png");
    const fs::path temp = folder / (name + ".png.tmp");
    const bool saved = IMG_SavePNG(picture, temp.c_str()) == 0;
    SDL_FreeSurface(picture);
    if (!saved) {
      fs::remove(temp, ec);
      return Fail("cannot write " + png.string() + ": " + SDL_GetError());
    }
    fs::rename(temp, png, ec);
    if (ec) return Fail("cannot write " + png.string() + ": " + ec.message());
  }
  return 0;
}
