// A small window on SDL's offscreen driver for the window backend's tests: pictures written to a
// temporary folder, draw commands placed by centre, size and turn, and the frame read back.
#pragma once
#if TR_HAVE_SDL
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/log.h"
#include "engine/render/draw_list.h"
#include "platform/sdl/font_files.h"
#include "platform/sdl/sdl_platform.h"
#include "scenes/asset_paths.h"

namespace engine::sdltest {

inline void UseOffscreenDrivers() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The build's cut-down Japanese and Chinese fonts, as the program finds them.
  SetBundledFontDir((scenes::DataDir() / "fonts").string());
}

// A command whose unit square is a `size` rectangle centred at `centre` (screen pixels, y down),
// turned clockwise by `degrees`, optionally mirrored side to side.
inline DrawCommand Placed(DrawCommand::Kind kind, Vec2 centre, Vec2 size, float degrees = 0, bool mirrored = false) {
  float r = degrees * kDeg2Rad, cs = std::cos(r), sn = std::sin(r);
  float w = mirrored ? -size.x : size.x;
  DrawCommand c;
  c.kind = kind;
  c.toScreen = {w * cs, w * sn, size.y * sn, -size.y * cs, 0, 0};
  Vec2 half = c.toScreen.ApplyVector({0.5f, 0.5f});
  c.toScreen.tx = centre.x - half.x;
  c.toScreen.ty = centre.y - half.y;
  return c;
}

inline bool Near(Color c, float r, float g, float b, float tolerance = 0.04f) {
  return std::fabs(c.r - r) <= tolerance && std::fabs(c.g - g) <= tolerance && std::fabs(c.b - b) <= tolerance;
}

inline std::string Describe(Color c) {
  return "(" + std::to_string(std::lround(c.r * 255)) + ", " + std::to_string(std::lround(c.g * 255)) + ", " +
         std::to_string(std::lround(c.b * 255)) + ")";
}

class SdlWindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320, kHeight = 240;

  void SetUp() override {
    UseOffscreenDrivers();
    log = std::make_shared<MemoryLogSink>();
    Log::AddSink(log);
    char pattern[] = "/tmp/tr-sdl-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    SdlOptions options;
    options.width = kWidth;
    options.height = kHeight;
    options.vsync = false;
    std::string error;
    platform = SdlPlatform::Create(options, &error);
    ASSERT_NE(platform, nullptr) << error;
  }

  void TearDown() override {
    platform.reset();
    Log::RemoveSink(log);
    std::error_code ec;
    if (!dir.empty()) std::filesystem::remove_all(dir, ec);
  }

  std::string WriteFile(const std::string& name, const std::string& content) {
    std::string path = (dir / name).string();
    std::ofstream(path, std::ios::binary) << content;
    return path;
  }

  // A 64 × 64 SVG of the given body.
  std::string WriteSvg(const std::string& name, const std::string& body) {
    return WriteFile(name, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">" + body + "</svg>");
  }
  std::string SolidSvg(const std::string& name, const std::string& colour) {
    return WriteSvg(name, "<rect width=\"64\" height=\"64\" fill=\"" + colour + "\"/>");
  }

  static SpritePtr SpriteOf(const std::string& file) {
    auto s = std::make_shared<Sprite>();
    s->file = file;
    return s;
  }

  static DrawList Black() {
    DrawList list;
    list.width = kWidth;
    list.height = kHeight;
    list.clearColor = {0, 0, 0, 1};
    return list;
  }

  FrameImage Show(const DrawList& list) {
    platform->Present(list);
    FrameImage frame;
    EXPECT_TRUE(platform->CaptureLastFrame(frame));
    return frame;
  }

  // What the renderer holds now, drawn by a painter of the test's own and not yet presented.
  // The fixture's window rectangle, whatever size the window has been given since: the buffer holds
  // exactly that much.
  FrameImage ReadBack() const {
    FrameImage f;
    f.width = kWidth;
    f.height = kHeight;
    f.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
    const SDL_Rect area{0, 0, kWidth, kHeight};
    EXPECT_EQ(SDL_RenderReadPixels(platform->renderer(), &area, SDL_PIXELFORMAT_RGBA32, f.rgba.data(), kWidth * 4), 0);
    return f;
  }

  int LinesNaming(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : log->lines)
      if (l.text.find(text) != std::string::npos) ++n;
    return n;
  }

  std::shared_ptr<MemoryLogSink> log;
  std::filesystem::path dir;
  std::unique_ptr<SdlPlatform> platform;
};

}  // namespace engine::sdltest
#endif
