// The browser build's font files: bundled with the game's data (cmake/Web.cmake preloads them into
// TR_FONT_DIR), as there is no fontconfig to ask.
#include "platform/sdl/font_files.h"

namespace engine {

const FontFiles& SystemFonts() {
  static const FontFiles files{TR_FONT_DIR "/DejaVuSans.ttf", TR_FONT_DIR "/DejaVuSans-Bold.ttf"};
  return files;
}

}  // namespace engine
