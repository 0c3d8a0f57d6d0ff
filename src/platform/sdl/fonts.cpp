// Opening the two faces (off the drawing thread when there are workers) and setting their size.
#include "platform/sdl/fonts.h"

#include "engine/core/log.h"
#include "platform/sdl/font_files.h"
#include "platform/sdl/svg_raster.h"

namespace engine {

Fonts::Fonts(WorkerPool& pool) {
  // Finding the system font reads fontconfig's configuration, which takes a while, and opening
  // the faces reads their tables: done on a worker while the game starts, so that the first
  // frame's text does not wait for them. Whichever comes first, the worker or the first text,
  // opens them.
  if (pool.threads() > 0) {
    auto opened = std::make_shared<std::promise<Faces>>();
    facesOpening_ = opened->get_future();
    pool.Post([opened, claimed = facesClaimed_] {
      if (!claimed->exchange(true)) opened->set_value(OpenFaces());
    });
  }
}

Fonts::Faces Fonts::OpenFaces() {
  Faces f;
  const FontFiles& files = SystemFonts();
  if (files.regular.empty()) {
    f.error = std::string("No font found for '") + kFontFamily + "' or any sans font: texts are not drawn";
    return f;
  }
  // Any size: each text sets its own.
  constexpr int kOpeningPixels = 16;
  f.regular.reset(TTF_OpenFont(files.regular.c_str(), kOpeningPixels));
  if (!f.regular) {
    f.error = "Couldn't open the font '" + files.regular + "': " + SdlError("unknown error") + ": texts are not drawn";
    return f;
  }
  f.bold.reset(files.bold == files.regular ? nullptr : TTF_OpenFont(files.bold.c_str(), kOpeningPixels));
  if (!f.bold && files.bold != files.regular) {
    f.error = "Couldn't open the font '" + files.bold + "': " + SdlError("unknown error") + ": texts are not drawn";
    f.regular.reset();
  }
  return f;
}

const Fonts::Faces& Fonts::TheFaces() {
  if (facesReady_) return faces_;
  facesReady_ = true;
  // Opened here unless the worker has begun to, in which case it is soon done.
  if (!facesClaimed_->exchange(true)) faces_ = OpenFaces();
  else if (facesOpening_.valid()) faces_ = facesOpening_.get();
  if (!faces_.error.empty()) Log::Error(faces_.error);
  return faces_;
}

TTF_Font* Fonts::Font(int pixels, bool bold) {
  const Faces& faces = TheFaces();
  TTF_Font* font = bold && faces.bold ? faces.bold.get() : faces.regular.get();
  if (!font) return nullptr;
  int& set = font == faces.regular.get() ? regularPixels_ : boldPixels_;
  if (set != pixels) {
    if (TTF_SetFontSize(font, pixels) != 0) {
      if (!fontsReported_) Log::Error("Couldn't set the font to " + std::to_string(pixels) + " pixels: " + SdlError("unknown error"));
      fontsReported_ = true;
      set = 0;
      return nullptr;
    }
    set = pixels;
  }
  return font;
}

}  // namespace engine
