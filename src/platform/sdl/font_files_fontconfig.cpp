// The desktop's font files: the sans font the system has for our family, found through fontconfig.
#include <fontconfig/fontconfig.h>

#include "platform/sdl/font_files.h"

namespace engine {

namespace {

// The file of the sans font the system has for our family, regular or bold; "" when none.
std::string MatchFont(bool bold) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(kFontFamily));
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>("sans-serif"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  std::string file;
  FcChar8* path = nullptr;
  if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<const char*>(path);
  if (match) FcPatternDestroy(match);
  FcPatternDestroy(pattern);
  return file;
}

}  // namespace

// fontconfig is closed again at once, as nothing else needs it.
const FontFiles& SystemFonts() {
  static const FontFiles files = [] {
    FontFiles f;
    if (!FcInit()) return f;
    f.regular = MatchFont(false);
    f.bold = MatchFont(true);
    if (f.bold.empty()) f.bold = f.regular;
    FcFini();
    return f;
  }();
  return files;
}

}  // namespace engine
