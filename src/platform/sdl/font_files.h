// Where the text's font files are: each backend finds them its own way, in a file of its own (the
// desktop asks fontconfig, font_files_fontconfig.cpp; the browser build brings its own,
// platform/web/font_files_bundled.cpp). The build compiles exactly one of them.
#pragma once
#include <string>

namespace engine {

inline constexpr const char* kFontFamily = "DejaVu Sans";

struct FontFiles {
  std::string regular, bold;  // "" when there is none; bold is the regular file where there is no bold face
};

// Looked up once for the process.
const FontFiles& SystemFonts();

// The folder of the fonts the game brings for the texts the system font has no glyphs for
// (Japanese and Chinese): NotoSansCJK-JP-Regular.otf, -Bold.otf and the same for SC, each cut
// down to the game's texts at build time (tools/make-fonts). The program sets it from its data
// folder before the first text is drawn; the browser build's is TR_FONT_DIR.
void SetBundledFontDir(std::string dir);
const std::string& BundledFontDir();

}  // namespace engine
