// What a player meets, measured from outside the game's process: the game is started as a player
// starts it (software renderer on SDL's offscreen driver), its frame-time log is read, and the
// system's own account of its peak memory is taken when it ends.
//
//   player_bench start [RUNS]      process start to the first frame that shows the scene's art, for
//                                  Home and room 8, each run alternating with bare SDL (bench/bare_sdl.c);
//                                  medians, the ratio to bare SDL, and peak memory
//   player_bench frames [SECONDS]  frame times (median, p99, worst) of room 8 at 1280x720 and
//                                  1920x1080, of Map -> Room at 1920x1080 and 3840x2160, and of 100
//                                  resizes; peak memory of each run, and after the resizes against
//                                  the same run without them
//   player_bench scenes [RUNS]     the scene changes of a start, Intro -> Splash -> Home in real time
//                                  and on to Map by a tap (a script, on the fixed clock), at 1280x720
//                                  and 1920x1080: the frames each new scene waited for its art and the
//                                  milliseconds from the scene before's last frame to its first shown
//   player_bench idle [SECONDS] [ROUNDS]
//                                  CPU time per second of a game left alone (all its threads, and
//                                  apart from the sound thread) on Home, the map, room 8 with its
//                                  clock running and room 8 paused, and room 1 with its tutorial
//                                  waiting (for a tap, and for the tool between demonstrations),
//                                  against bare 60 fps loops that clear and present, and that also
//                                  copy a window-sized picture
//   player_bench size DIR          an installed tree's size by kind of file
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

double MonotonicMs() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

fs::path Here() { return fs::read_symlink("/proc/self/exe").parent_path(); }

fs::path Scratch() {
  static const fs::path dir = [] {
    std::string pattern = (fs::temp_directory_path() / "tr-player-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("mkdtemp");
      std::exit(1);
    }
    return fs::path(pattern);
  }();
  return dir;
}

struct Run {
  int status = -1;
  double startedMs = 0;
  double peakMb = 0;
  std::string out;  // what it wrote to stdout
};

// Runs a program to its end, its stdout to a file, its stderr discarded.
Run Spawn(const std::vector<std::string>& args) {
  Run r;
  fs::path out = Scratch() / "stdout.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  r.startedMs = MonotonicMs();
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.peakMb = static_cast<double>(usage.ru_maxrss) / 1024.0;
  std::ifstream in(out);
  std::stringstream ss;
  ss << in.rdbuf();
  r.out = ss.str();
  return r;
}

struct Frame {
  double update = 0, draw = 0, present = 0, total = 0, endMs = 0;
  std::string scene;
  bool waiting = false;
  // Whether it was presented, and the game time at its end; logs of builds that drew every frame
  // have neither (every frame was presented; the game time is not known).
  bool presented = true;
  double gameSeconds = NAN;
};

std::vector<Frame> ReadFrameLog(const fs::path& path) {
  std::vector<Frame> frames;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    long n = 0;
    int waiting = 0;
    Frame f;
    if (fields >> n >> f.update >> f.draw >> f.present >> f.total >> f.endMs >> f.scene >> waiting) {
      f.waiting = waiting != 0;
      int presented = 1;
      if (fields >> presented >> f.gameSeconds) f.presented = presented != 0;
      frames.push_back(f);
    }
  }
  return frames;
}

double Median(std::vector<double> v) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return NAN;
  std::sort(v.begin(), v.end());
  size_t i = static_cast<size_t>(std::ceil(p * static_cast<double>(v.size()))) - 1;
  return v[std::min(i, v.size() - 1)];
}

std::vector<std::string> Game(std::vector<std::string> extra) {
  std::vector<std::string> args = {(Here() / "tidyrooms").string(), "--prefs", (Scratch() / "prefs.json").string(), "--frame-log",
                                   (Scratch() / "frames.txt").string()};
  args.insert(args.end(), extra.begin(), extra.end());
  return args;
}

// Milliseconds from the game's start to the end of its first frame shown (not one waiting for art).
double FirstFrameMs(const Run& r) {
  for (const Frame& f : ReadFrameLog(Scratch() / "frames.txt"))
    if (!f.waiting) return f.endMs - r.startedMs;
  return NAN;
}

int Start(int runs) {
  struct Target {
    const char* name;
    std::vector<std::string> args;
  };
  const Target targets[] = {{"Home", {"--scene", "Home"}}, {"room 8", {"--scene", "Room", "--room", "8"}}};
  std::printf("%-8s %10s %10s %7s %10s %10s\n", "scene", "game ms", "bare ms", "ratio", "game MB", "bare MB");
  for (const Target& t : targets) {
    std::vector<double> game, bare, gameMb, bareMb;
    for (int i = 0; i < runs; ++i) {
      std::vector<std::string> args = t.args;
      args.insert(args.end(), {"--exit-after", "0"});
      Run g = Spawn(Game(args));
      if (g.status != 0) {
        std::fprintf(stderr, "player_bench: the game failed (status %d)\n", g.status);
        return 1;
      }
      game.push_back(FirstFrameMs(g));
      gameMb.push_back(g.peakMb);
      Run b = Spawn({(Here() / "bare_sdl").string()});
      double at = 0;
      if (b.status != 0 || std::sscanf(b.out.c_str(), "frame_ms %lf", &at) != 1) {
        std::fprintf(stderr, "player_bench: bare_sdl failed\n");
        return 1;
      }
      bare.push_back(at - b.startedMs);
      bareMb.push_back(b.peakMb);
    }
    double gm = Median(game), bm = Median(bare);
    std::printf("%-8s %10.1f %10.1f %6.1fx %10.1f %10.1f\n", t.name, gm, bm, gm / bm, Median(gameMb), Median(bareMb));
  }
  return 0;
}

struct Stats {
  double median, p99, worst;
  size_t n;
};

// The frames that drew, leaving out the first `skip` shown (or, where the log has the game time,
// those that end before `fromSeconds` of it, when that is given).
Stats FrameStats(const std::vector<Frame>& frames, size_t skip, double fromSeconds = NAN) {
  std::vector<double> t;
  size_t shown = 0;
  for (const Frame& f : frames) {
    // A frame that waits for a new scene's pictures only answers the window: the next one counts.
    if (f.waiting) continue;
    const bool before = !std::isnan(fromSeconds) && !std::isnan(f.gameSeconds) ? f.gameSeconds < fromSeconds - 1e-6 : shown < skip;
    ++shown;
    // A frame that changed nothing drew nothing: it is not a frame's drawing time.
    if (before || !f.presented) continue;
    t.push_back(f.total);
  }
  return {Median(t), Percentile(t, 0.99), t.empty() ? NAN : *std::max_element(t.begin(), t.end()), t.size()};
}

fs::path WriteScript(const std::string& name, const std::string& text) {
  fs::path p = Scratch() / name;
  std::ofstream(p) << text;
  return p;
}

int Frames(double seconds) {
  std::string secs = std::to_string(seconds);
  std::string shot = (Scratch() / "shot.png").string();
  std::printf("%-34s %8s %8s %8s %7s %8s\n", "run", "median", "p99", "worst", "frames", "peak MB");
  auto report = [](const char* name, const Run& r, size_t skip, double fromSeconds = NAN) {
    Stats s = FrameStats(ReadFrameLog(Scratch() / "frames.txt"), skip, fromSeconds);
    std::printf("%-34s %8.2f %8.2f %8.2f %7zu %8.1f\n", name, s.median, s.p99, s.worst, s.n, r.peakMb);
    return s;
  };
  // In play: the first second (the start and the room's opening) is left out.
  for (const char* size : {"1280x720", "1920x1080"}) {
    Run r = Spawn(Game({"--scene", "Room", "--room", "8", "--size", size, "--exit-after", secs}));
    report((std::string("room 8 at ") + size).c_str(), r, 60, 1.0);
  }
  // The map, a room button, and the room's first seconds: the frames from the tap on count (the
  // map's own start, its first second of the fixed clock, does not).
  fs::path toRoom = WriteScript("to-room.txt", "wait 1\ntap @ButtonPlayRoom1\nwait 2\n");
  for (const char* size : {"1920x1080", "3840x2160"}) {
    Run r = Spawn(Game({"--scene", "Map", "--size", size, "--script", toRoom.string(), "--screenshot", shot}));
    report((std::string("Map -> Room at ") + size).c_str(), r, 60, 1.01);
  }
  // A hundred resizes to new sizes, three frames each, against the same frames without them.
  std::string resizes, still;
  for (int i = 0; i < 100; ++i) {
    // New sizes each time, around the size the run starts at.
    int w = 1180 + 2 * i;
    resizes += "size " + std::to_string(w) + "x" + std::to_string(w * 9 / 16 + i % 3) + "\nframes 3\n";
    still += "frames 4\n";
  }
  Run before = Spawn(Game({"--scene", "Room", "--room", "8", "--script", WriteScript("still.txt", still).string(), "--screenshot", shot}));
  report("room 8, 400 frames, no resize", before, 1);
  Run after =
      Spawn(Game({"--scene", "Room", "--room", "8", "--script", WriteScript("resizes.txt", resizes).string(), "--screenshot", shot}));
  report("room 8, 100 resizes", after, 1);
  std::printf("peak memory after 100 resizes: %.2fx the run without them\n", after.peakMb / before.peakMb);
  return 0;
}

// A scene change in a frame log: the frames the new scene waited for its art, and the
// milliseconds from the last frame of the scene before to the new one's first frame shown.
struct Change {
  std::string scene;
  int waiting = 0;
  double ms = 0;
};

std::vector<Change> Changes(const std::vector<Frame>& frames) {
  std::vector<Change> out;
  double before = 0;
  bool shown = true;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Frame& f = frames[i];
    if (i > 0 && f.scene != frames[i - 1].scene) {
      before = frames[i - 1].endMs;
      out.push_back({f.scene, 0, 0});
      shown = false;
    }
    if (out.empty() || shown) continue;
    if (f.waiting) {
      ++out.back().waiting;
    } else {
      out.back().ms = f.endMs - before;
      shown = true;
    }
  }
  return out;
}

int Scenes(int runs) {
  std::string shot = (Scratch() / "shot.png").string();
  fs::path toMap = WriteScript("to-map.txt", "wait 4\ntap @btnPlay\nwait 1.5\n");
  std::printf("%-44s %-7s %16s %18s\n", "run", "scene", "waiting frames", "ms to shown");
  for (const char* size : {"1280x720", "1920x1080"}) {
    for (bool tapped : {false, true}) {
      std::map<std::string, std::vector<double>> waiting, ms;
      std::vector<std::string> order;
      for (int i = 0; i < runs; ++i) {
        fs::remove(Scratch() / "prefs.json");
        Run r = tapped ? Spawn(Game({"--size", size, "--script", toMap.string(), "--screenshot", shot}))
                       : Spawn(Game({"--size", size, "--exit-after", "4.5"}));
        if (r.status != 0) std::fprintf(stderr, "the game exited with %d\n", r.status);
        for (const Change& c : Changes(ReadFrameLog(Scratch() / "frames.txt"))) {
          if (!waiting.count(c.scene)) order.push_back(c.scene);
          waiting[c.scene].push_back(c.waiting);
          ms[c.scene].push_back(c.ms);
        }
      }
      std::string name = std::string(tapped ? "Intro..Home, tap, Map (script) at " : "Intro..Home (real time) at ") + size;
      for (const std::string& scene : order) {
        const std::vector<double>& w = waiting[scene];
        std::printf("%-44s %-7s %7.0f (max %5.0f) %7.1f (max %4.0f)\n", name.c_str(), scene.c_str(), Median(w),
                    *std::max_element(w.begin(), w.end()), Median(ms[scene]), *std::max_element(ms[scene].begin(), ms[scene].end()));
      }
    }
  }
  return 0;
}

// A program started and left running; Stop() ends it (SIGTERM) and waits for it.
struct Running {
  pid_t pid = 0;
  void Stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = 0;
  }
};

Running SpawnAndLeave(const std::vector<std::string>& args) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  Running r;
  if (posix_spawn(&r.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
    std::perror(argv[0]);
    std::exit(1);
  }
  posix_spawn_file_actions_destroy(&actions);
  return r;
}

// Nanoseconds a process's threads have run so far (the kernel's scheduler account), in all and
// those of the sound thread (SDL's audio thread, which mixes the music whatever is drawn).
struct CpuNs {
  double all = 0, sound = 0;
};
CpuNs CpuOf(pid_t pid) {
  CpuNs c;
  std::error_code ec;
  for (const auto& task : fs::directory_iterator(fs::path("/proc") / std::to_string(pid) / "task", ec)) {
    double ns = 0;
    std::string comm;
    std::ifstream(task.path() / "schedstat") >> ns;
    std::getline(std::ifstream(task.path() / "comm"), comm);
    c.all += ns;
    if (comm.rfind("SDLAudio", 0) == 0) c.sound += ns;
  }
  return c;
}

void SleepSeconds(double s) {
  timespec t{static_cast<time_t>(s), static_cast<long>((s - std::floor(s)) * 1e9)};
  while (nanosleep(&t, &t) != 0) {
  }
}

int Idle(double seconds, int rounds) {
  // Started, given time to reach the state and settle, then measured for `seconds`.
  constexpr double kSettle = 4;
  fs::path prefs = Scratch() / "seen.json";
  const std::string shot = (Scratch() / "shot.png").string();
  auto script = [&](const char* name, const std::string& steps) {
    return WriteScript(name, steps + "idle " + std::to_string(seconds + kSettle + 30) + "\n").string();
  };
  struct Target {
    const char* name;
    std::vector<std::string> args;  // empty: a bare loop
    std::vector<std::string> bare;
    bool tutorial = false;  // the first room's tutorial is due
    double settle = kSettle, span = 0;  // a shorter span than `seconds`, where the state lasts no longer
  };
  std::vector<Target> targets = {
      {"bare loop: clear, present", {}, {"loop", std::to_string(seconds + kSettle + 30)}},
      {"bare loop: and a window-sized copy", {}, {"loop", std::to_string(seconds + kSettle + 30), "copy"}},
      {"Home", {"--scene", "Home", "--script", script("home.txt", "wait 1\n")}, {}},
      {"Map", {"--scene", "Map", "--script", script("map.txt", "wait 1\n")}, {}},
      {"room 8, clock running", {"--scene", "Room", "--room", "8", "--script", script("room.txt", "wait 3\n")}, {}},
      {"room 8, paused", {"--scene", "Room", "--room", "8", "--script", script("paused.txt", "wait 3\ntap @btnPause\nwait 1\n")}, {}},
      // The tutorial's wait for the tap on the first thing to change, its hand pulsing there, once
      // the player has copied the first tool's demonstration.
      {"room 1, tutorial waiting for a tap",
       {"--scene", "Room", "--room", "1", "--script", script("tutorial-tap.txt", "wait 3.5\ndrag @DusterTool @A2 1\nwait 4\n")},
       {}, true, 10},
      // Its wait for the player to copy the tool, the hand still, between two demonstrations (from
      // 3.1 s to 8.1 s of the room, then every 8.1 s).
      {"room 1, tutorial waiting for the tool", {"--scene", "Room", "--room", "1", "--script", script("tutorial-tool.txt", "wait 1\n")}, {},
       true, 4.2, 3.4},
  };
  std::map<std::string, std::vector<double>> all, apart;
  for (int round = 0; round < rounds; ++round) {
    for (const Target& t : targets) {
      std::ofstream(prefs) << (t.tutorial ? "{\"SoundOn\": 1}\n" : "{\"TUTORIAL\": 1, \"SoundOn\": 1}\n");
      std::vector<std::string> args;
      if (t.args.empty()) {
        args = {(Here() / "bare_sdl").string()};
        args.insert(args.end(), t.bare.begin(), t.bare.end());
      } else {
        args = {(Here() / "tidyrooms").string(), "--prefs", prefs.string(), "--screenshot", shot};
        args.insert(args.end(), t.args.begin(), t.args.end());
      }
      Running r = SpawnAndLeave(args);
      SleepSeconds(t.settle);
      CpuNs a = CpuOf(r.pid);
      double from = MonotonicMs();
      SleepSeconds(t.span > 0 ? std::min(t.span, seconds) : seconds);
      CpuNs b = CpuOf(r.pid);
      double secs = (MonotonicMs() - from) / 1e3;
      r.Stop();
      all[t.name].push_back((b.all - a.all) / 1e6 / secs);
      apart[t.name].push_back((b.all - a.all - (b.sound - a.sound)) / 1e6 / secs);
    }
  }
  std::printf("%-36s %14s %20s\n", "left alone", "CPU ms/s", "without the sound");
  for (const Target& t : targets) {
    const auto& v = all[t.name];
    std::printf("%-36s %7.2f (%4.1f-%-4.1f) %7.2f\n", t.name, Median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()), Median(apart[t.name]));
  }
  return 0;
}

int Size(const fs::path& dir) {
  std::map<std::string, uintmax_t> kinds;
  uintmax_t total = 0;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::string ext = e.path().extension().string();
    std::string kind = ext == ".svg" || ext == ".png" ? "pictures" : ext == ".wav" ? "sounds (WAV)" : ext == ".ogg" ? "music (Ogg)"
                       : ext == ".json" ? "rooms (JSON)" : ext == ".jar" ? "Java host" : ext.empty() || ext == ".so" ? "programs and libraries"
                                                                                                          : "other (" + ext + ")";
    kinds[kind] += e.file_size();
    total += e.file_size();
  }
  for (const auto& [kind, bytes] : kinds) std::printf("%-26s %8.2f MB\n", kind.c_str(), static_cast<double>(bytes) / 1e6);
  std::printf("%-26s %8.2f MB\n", "total", static_cast<double>(total) / 1e6);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  std::string mode = argc > 1 ? argv[1] : "";
  int status = 2;
  if (mode == "start") status = Start(argc > 2 ? std::atoi(argv[2]) : 9);
  else if (mode == "frames") status = Frames(argc > 2 ? std::atof(argv[2]) : 10);
  else if (mode == "scenes") status = Scenes(argc > 2 ? std::max(1, std::atoi(argv[2])) : 5);
  else if (mode == "idle") status = Idle(argc > 2 ? std::atof(argv[2]) : 20, argc > 3 ? std::max(1, std::atoi(argv[3])) : 3);
  else if (mode == "size" && argc > 2) status = Size(argv[2]);
  else std::fprintf(stderr, "usage: player_bench start [RUNS] | frames [SECONDS] | scenes [RUNS] | idle [SECONDS] [ROUNDS] | size DIR\n");
  std::error_code ec;
  fs::remove_all(Scratch(), ec);
  return status;
}
