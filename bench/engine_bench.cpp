// Engine costs: a frame over many active objects, a message by name, a routine resume, and
// building and destroying a large scene. Headless, so only the engine is measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "platform/headless/headless_platform.h"

using namespace engine;

namespace {

struct Ticker : Component {
  std::string_view TypeName() const override { return "Ticker"; }
  static const CallTable<Ticker> calls;
  const CallTableBase* Calls() const override { return &calls; }
  int n = 0;
  double NextActiveTime(double now) const override { return now; }
  void Update() override { ++n; }
  void Poke() { ++n; }
  Routine Waiting() {
    for (;;) co_await Seconds(1000);
  }
  Routine EveryFrame() {
    for (;;) {
      ++n;
      co_await NextFrame();
    }
  }
};
const CallTable<Ticker> Ticker::calls = {{"Poke", &Ticker::Poke}};

void BM_FramePerActiveObject(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  const int count = static_cast<int>(state.range(0));
  for (int i = 0; i < count; ++i) {
    SceneObject& o = engine.CreateObject("o");
    auto& t = o.AddComponent<Ticker>();
    t.StartRoutine(t.Waiting());
  }
  engine.Frame(1.0f / 60);
  for (auto _ : state) engine.Frame(1.0f / 60);
  state.counters["ns_per_object"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert) ;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FramePerActiveObject)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

void BM_MessageByName(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  SceneObject& o = engine.CreateObject("Main Camera");
  o.AddComponent<Ticker>();
  for (auto _ : state) benchmark::DoNotOptimize(o.SendMessage("Poke"));
}
BENCHMARK(BM_MessageByName);

void BM_RoutineResume(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  const int count = 1000;
  for (int i = 0; i < count; ++i) {
    auto& t = engine.CreateObject("r").AddComponent<Ticker>();
    t.StartRoutine(t.EveryFrame());
  }
  for (auto _ : state) engine.scheduler().ResumeUpdate(), ++engine.scheduler().frame;
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_RoutineResume);

// A Ticker that is told when it goes.
struct Leaver : Ticker {
  std::string_view TypeName() const override { return "Leaver"; }
  void OnDisable() override { ++n; }
  void OnDestroy() override { ++n; }
};

// A scene of `count` objects with a component each, in groups of a root and nine children.
void RegisterBigScene(Engine& engine, int count, const char* name = "Big", bool hooked = false) {
  engine.RegisterScene(name, [count, hooked](Engine& e) {
    SceneObject* parent = nullptr;
    for (int i = 0; i < count; ++i) {
      SceneObject& o = e.CreateObject("o", i % 10 == 0 ? nullptr : parent);
      if (i % 10 == 0) parent = &o;
      if (hooked) o.AddComponent<Leaver>();
      else o.AddComponent<Ticker>();
    }
  });
  engine.RegisterScene("Empty", [](Engine&) {});
}

void BM_BuildAndDestroyScene(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  RegisterBigScene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine.LoadSceneNow("Big");
    engine.LoadSceneNow("Empty");
  }
}
BENCHMARK(BM_BuildAndDestroyScene)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The two halves of the above apart: building and waking the scene, and destroying and freeing it.
void BM_SceneBuildOnly(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  RegisterBigScene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    engine.LoadSceneNow("Big");
    state.PauseTiming();
    engine.LoadSceneNow("Empty");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_SceneBuildOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_SceneDestroyOnly(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  RegisterBigScene(engine, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    engine.LoadSceneNow("Big");
    state.ResumeTiming();
    engine.LoadSceneNow("Empty");
  }
}
BENCHMARK(BM_SceneDestroyOnly)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The step itself: a scene of n objects and one of 10n built and destroyed in turn, so that the
// machine's state (frequency, the other work sharing its memory) weighs on both sides alike.
// Reports the median time of each and "step", the ratio of the two medians. The second argument
// gives every component goodbye hooks (OnDisable, OnDestroy), as a game's sprites have: such a
// scene is taken apart object by object, each told as it goes.
void BM_BuildAndDestroyStep(benchmark::State& state) {
  HeadlessPlatform platform;
  Engine engine(platform);
  const int n = static_cast<int>(state.range(0));
  const bool hooked = state.range(1) != 0;
  RegisterBigScene(engine, n, "Small", hooked);
  RegisterBigScene(engine, n * 10, "Large", hooked);
  using Clock = std::chrono::steady_clock;
  auto buildAndDestroy = [&](const char* scene) {
    const auto t0 = Clock::now();
    engine.LoadSceneNow(scene);
    engine.LoadSceneNow("Empty");
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
  };
  std::vector<double> small, large;
  for (auto _ : state) {
    // Ten of the small one take about as long as one of the large.
    for (int i = 0; i < 10; ++i) small.push_back(buildAndDestroy("Small"));
    large.push_back(buildAndDestroy("Large"));
    state.SetIterationTime(large.back() / 1000);
  }
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
    return v[v.size() / 2];
  };
  const double s = median(small), l = median(large);
  state.counters["small_ms"] = s;
  state.counters["large_ms"] = l;
  state.counters["step"] = l / s;
}
BENCHMARK(BM_BuildAndDestroyStep)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"objects", "hooked"})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
