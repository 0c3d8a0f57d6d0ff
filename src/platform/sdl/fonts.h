// The text's two faces, regular and bold: each opened once from the backend's font files (on a
// worker while the game starts, or by the first text that needs it, whichever comes first) and
// set to the size each text asks for. A text with a character the system font lacks (Japanese,
// Chinese) is drawn with a bundled CJK face instead, opened the first time one is needed.
#pragma once
#include <SDL_ttf.h>

#include <atomic>
#include <future>
#include <memory>
#include <string>
#include <string_view>

#include "platform/sdl/worker_pool.h"

namespace engine {

class Fonts {
 public:
  // Starts opening the faces on one of the pool's threads, when it has any.
  explicit Fonts(WorkerPool& pool);
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // The face at `pixels`; where the system has no bold face the regular one serves. nullptr (the
  // reason logged once) when there is no font or it cannot be set to that size.
  TTF_Font* Font(int pixels, bool bold);

  // Which faces draw a text: the system's when it has every character, else the bundled Japanese
  // face, or the Chinese one while the game speaks Chinese (the same characters differ in shape).
  enum class Face { System, Japanese, Chinese };
  Face FaceFor(std::string_view text, bool bold);
  // A face at `pixels`; a bundled face that cannot be opened falls back to the system's (logged once).
  TTF_Font* Font(int pixels, bool bold, Face face);

 private:
  struct FontDeleter {
    void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
  };
  using FontPtr = std::unique_ptr<TTF_Font, FontDeleter>;
  struct Faces {
    FontPtr regular, bold;
    std::string error;  // why there are none
  };
  static Faces OpenFaces();
  const Faces& TheFaces();

  std::shared_ptr<std::atomic<bool>> facesClaimed_ = std::make_shared<std::atomic<bool>>(false);
  std::future<Faces> facesOpening_;
  Faces faces_;
  bool facesReady_ = false;
  int regularPixels_ = 0, boldPixels_ = 0;  // the size each face is set to
  bool fontsReported_ = false;
  // The bundled faces by Face (Japanese, Chinese) and weight, opened when first needed.
  struct Bundled {
    FontPtr font;
    bool tried = false;
    int pixels = 0;
  };
  Bundled bundled_[2][2];
  bool bundledReported_ = false;
};

}  // namespace engine
