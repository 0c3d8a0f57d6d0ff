// Opening the two faces (off the drawing thread when there are workers) and setting their size.
#include "platform/sdl/fonts.h"

#include <utility>

#include "engine/core/i18n.h"
#include "engine/core/log.h"
#include "platform/sdl/font_files.h"
#include "platform/sdl/svg_raster.h"

namespace engine {

namespace {

#ifdef TR_FONT_DIR
std::string gBundledFontDir = TR_FONT_DIR;
#else
std::string gBundledFontDir;
#endif

// The next code point of UTF-8 text from `at` (which it moves on); U+FFFD for a broken sequence.
char32_t NextCodePoint(std::string_view s, size_t& at) {
  const auto lead = static_cast<unsigned char>(s[at++]);
  if (lead < 0x80) return lead;
  const int extra = lead >= 0xf0 ? 3 : lead >= 0xe0 ? 2 : lead >= 0xc0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  char32_t cp = lead & (0x3f >> extra);
  for (int i = 0; i < extra; ++i) {
    if (at >= s.size() || (static_cast<unsigned char>(s[at]) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (static_cast<unsigned char>(s[at++]) & 0x3f);
  }
  return cp;
}

}  // namespace

void SetBundledFontDir(std::string dir) { gBundledFontDir = std::move(dir); }
const std::string& BundledFontDir() { return gBundledFontDir; }

Fonts::Face Fonts::FaceFor(std::string_view text, bool bold) {
  bool ascii = true;
  for (char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) {
      ascii = false;
      break;
    }
  if (ascii) return Face::System;  // every sans font has those
  const Faces& faces = TheFaces();
  TTF_Font* font = bold && faces.bold ? faces.bold.get() : faces.regular.get();
  if (!font) return Face::System;
  for (size_t at = 0; at < text.size();) {
    const char32_t cp = NextCodePoint(text, at);
    if (cp < 0x20) continue;
    if (!TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) return i18n::Current() == "zh_CN" ? Face::Chinese : Face::Japanese;
  }
  return Face::System;
}

TTF_Font* Fonts::Font(int pixels, bool bold, Face face) {
  if (face == Face::System) return Font(pixels, bold);
  Bundled& b = bundled_[face == Face::Chinese ? 1 : 0][bold ? 1 : 0];
  if (!b.tried) {
    b.tried = true;
    const std::string file = BundledFontDir() + (face == Face::Chinese ? "/NotoSansCJK-SC-" : "/NotoSansCJK-JP-") +
                             (bold ? "Bold.otf" : "Regular.otf");
    constexpr int kOpeningPixels = 16;
    b.font.reset(TTF_OpenFont(file.c_str(), kOpeningPixels));
    if (!b.font && !bundledReported_) {
      bundledReported_ = true;
      Log::Warning("Couldn't open the font '" + file + "': " + SdlError("unknown error") + ": some texts show boxes");
    }
  }
  if (!b.font) return Font(pixels, bold);
  if (b.pixels != pixels) {
    if (TTF_SetFontSize(b.font.get(), pixels) != 0) return Font(pixels, bold);
    b.pixels = pixels;
  }
  return b.font.get();
}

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
