// What drawing through the engine costs over drawing with SDL by hand: the same textured, turned
// sprites on a 1280 × 720 offscreen window with the software renderer, once as an engine scene of
// SpriteRenderers (one Frame per iteration) and once as a bare SDL_RenderCopyExF loop; and the
// engine's frame alone on the headless backend. The ratios are printed at the end.
//
//   render_bench                 the benchmarks (5 interleaved repetitions, medians)
//   render_bench --first-frame [LAUNCH_NS]
//       opens the window, draws one frame of a scene of 100 sprites and exits. Given the launch
//       time in nanoseconds since the epoch (`render_bench --first-frame $(date +%s%N)`), it prints
//       the time from launch to the first frame drawn.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#if TR_HAVE_SDL
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/render/sprite_renderer.h"
#include "engine/scene/engine.h"
#include "platform/headless/headless_platform.h"
#include "platform/sdl/sdl_platform.h"

namespace {

constexpr int kWidth = 1280, kHeight = 720;
constexpr float kSpritePixels = 48;
constexpr float kOrthographicSize = 5;
constexpr float kPixelsPerUnit = kHeight / (2 * kOrthographicSize);
constexpr unsigned kSeed = 20240611;
constexpr int kFirstFrameSprites = 100;

void UseOffscreenSoftware() {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

// The engine's window as the benchmarks use it: offscreen, software, no vsync.
std::unique_ptr<engine::SdlPlatform> OpenEngineWindow(std::string* error) {
  UseOffscreenSoftware();
  engine::SdlOptions options;
  options.width = kWidth;
  options.height = kHeight;
  options.vsync = false;
  return engine::SdlPlatform::Create(options, error);
}

const std::string& SpriteFile() {
  static const std::string path = [] {
    std::string p = (std::filesystem::temp_directory_path() / ("tr-render-bench-" + std::to_string(getpid()) + ".svg")).string();
    std::ofstream(p) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
                        "<rect x=\"4\" y=\"4\" width=\"56\" height=\"56\" rx=\"10\" fill=\"#e07a5f\" stroke=\"#3d405b\" stroke-width=\"4\"/>"
                        "<circle cx=\"32\" cy=\"32\" r=\"12\" fill=\"#f2cc8f\"/></svg>";
    std::atexit([] { std::remove(SpriteFile().c_str()); });
    return p;
  }();
  return path;
}

struct Placement {
  float x, y;      // screen pixels from the top-left
  float degrees;   // counter-clockwise, as the engine turns objects
};

std::vector<Placement> RandomPlacements(int n) {
  std::mt19937 rng(kSeed);
  std::uniform_real_distribution<float> x(0, kWidth), y(0, kHeight), turn(-180, 180);
  std::vector<Placement> out(static_cast<size_t>(n));
  for (auto& p : out) p = {x(rng), y(rng), turn(rng)};
  return out;
}

// A camera and `count` sprites of one SVG at the placements the bare loop draws.
void FillScene(engine::Engine& eng, int count) {
  engine::SceneObject& cam = eng.CreateObject("Main Camera");
  cam.tag = "MainCamera";
  cam.AddComponent<engine::Camera>().orthographicSize = kOrthographicSize;
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->file = SpriteFile();
  sprite->size = {kSpritePixels / kPixelsPerUnit, kSpritePixels / kPixelsPerUnit};
  for (const Placement& p : RandomPlacements(count)) {
    engine::SceneObject& o = eng.CreateObject("Sprite");
    o.transform().SetPosition({(p.x - kWidth / 2.0f) / kPixelsPerUnit, (kHeight / 2.0f - p.y) / kPixelsPerUnit, 0});
    o.transform().SetRotation(p.degrees);
    o.AddComponent<engine::SpriteRenderer>().sprite = sprite;
  }
}

void BM_EngineSprites(benchmark::State& state) {
  std::string error;
  auto platform = OpenEngineWindow(&error);
  if (!platform) {
    state.SkipWithError(error.c_str());
    return;
  }
  {
    engine::Engine eng(*platform);
    FillScene(eng, static_cast<int>(state.range(0)));
    eng.Frame(1.0f / 60);  // rasterises the picture once
    for (auto _ : state) eng.Frame(1.0f / 60);
    state.counters["sprites"] = static_cast<double>(state.range(0));
  }
}

// The same scene on the headless backend: what the engine's own frame (scene walk, sorting, the
// draw list) costs with no drawing at all.
void BM_EngineFrameWithoutDrawing(benchmark::State& state) {
  engine::HeadlessPlatform platform(kWidth, kHeight);
  engine::Engine eng(platform);
  FillScene(eng, static_cast<int>(state.range(0)));
  eng.Frame(1.0f / 60);
  for (auto _ : state) eng.Frame(1.0f / 60);
  state.counters["sprites"] = static_cast<double>(state.range(0));
}

void BM_BareSdlSprites(benchmark::State& state) {
  UseOffscreenSoftware();
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError(SDL_GetError());
    return;
  }
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* window = SDL_CreateWindow("bench", 0, 0, kWidth, kHeight, SDL_WINDOW_ALLOW_HIGHDPI);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE) : nullptr;
  SDL_RWops* rw = SDL_RWFromFile(SpriteFile().c_str(), "rb");
  SDL_Surface* surface = rw ? IMG_LoadSizedSVG_RW(rw, static_cast<int>(kSpritePixels), static_cast<int>(kSpritePixels)) : nullptr;
  if (rw) SDL_RWclose(rw);
  SDL_Texture* texture = renderer && surface ? SDL_CreateTextureFromSurface(renderer, surface) : nullptr;
  if (surface) SDL_FreeSurface(surface);
  if (!texture) {
    state.SkipWithError(SDL_GetError());
  } else {
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    std::vector<Placement> placements = RandomPlacements(static_cast<int>(state.range(0)));
    for (auto _ : state) {
      SDL_SetRenderDrawColor(renderer, 26, 26, 31, 255);
      SDL_RenderClear(renderer);
      for (const Placement& p : placements) {
        SDL_FRect dst{p.x - kSpritePixels / 2, p.y - kSpritePixels / 2, kSpritePixels, kSpritePixels};
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -p.degrees, nullptr, SDL_FLIP_NONE);
      }
      SDL_RenderPresent(renderer);
    }
    state.counters["sprites"] = static_cast<double>(state.range(0));
    SDL_DestroyTexture(texture);
  }
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  SDL_Quit();
}

BENCHMARK(BM_EngineSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BareSdlSprites)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineFrameWithoutDrawing)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// Keeps each run's time per iteration so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    // With --benchmark_repetitions the median stands for the run; otherwise the single run does.
    for (const Run& r : runs) {
      if (r.error_occurred) continue;
      bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
      if (median) medians.insert(r.run_name.str());
      if (median || (r.run_type == Run::RT_Iteration && !medians.count(r.run_name.str())))
        times[r.run_name.str()] = r.GetAdjustedRealTime();
    }
    ConsoleReporter::ReportRuns(runs);
  }
  using ConsoleReporter::ConsoleReporter;
  std::map<std::string, double> times;
  std::set<std::string> medians;
};

// One scene of sprites and one frame, for timing the start of a process.
int FirstFrame(const char* launchNs) {
  std::string error;
  auto platform = OpenEngineWindow(&error);
  if (!platform) {
    std::cerr << "render_bench: " << error << '\n';
    return 1;
  }
  engine::Engine eng(*platform);
  FillScene(eng, kFirstFrameSprites);
  eng.Frame(1.0f / 60);
  auto drawn = std::chrono::system_clock::now();
  std::cout << "first frame drawn " << platform->NowSeconds() * 1000 << " ms after the window opened\n";
  if (launchNs) {
    auto launched = std::chrono::system_clock::time_point(std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::nanoseconds(std::strtoll(launchNs, nullptr, 10))));
    std::cout << "launch to first frame: " << std::chrono::duration<double, std::milli>(drawn - launched).count() << " ms\n";
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--first-frame") == 0) return FirstFrame(i + 1 < argc ? argv[i + 1] : nullptr);
  // The machine's load drifts while the runs go by; interleaved repetitions spread that drift over
  // both sides of the comparison instead of one. Flags given on the command line come later and win.
  std::vector<char*> args{argv[0]};
  std::string defaults[] = {"--benchmark_enable_random_interleaving=true", "--benchmark_repetitions=5",
                            "--benchmark_report_aggregates_only=true"};
  for (std::string& d : defaults) args.push_back(d.data());
  args.insert(args.end(), argv + 1, argv + argc);
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  RatioReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_Defaults : benchmark::ConsoleReporter::OO_Tabular);
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* n : {"1000", "10000"}) {
    auto e = reporter.times.find(std::string("BM_EngineSprites/") + n + "/real_time");
    auto b = reporter.times.find(std::string("BM_BareSdlSprites/") + n + "/real_time");
    if (e != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("engine / bare SDL at %s sprites: %.2fx\n", n, e->second / b->second);
    auto own = reporter.times.find(std::string("BM_EngineFrameWithoutDrawing/") + n + "/real_time");
    if (own != reporter.times.end() && b != reporter.times.end() && b->second > 0)
      std::printf("the engine's own frame at %s sprites: %.1f%% of the bare SDL loop\n", n, 100 * own->second / b->second);
  }
  benchmark::Shutdown();
  return 0;
}
#else
int main() {
  std::puts("render_bench: this build has no SDL window (TR_SDL=OFF)");
  return 0;
}
#endif
