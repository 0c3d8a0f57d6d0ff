// Data that reaches the game after it has started. The browser downloads what the title, the map
// and the first room need before the game starts, and the rest (the other rooms' pictures, the
// music) behind it, while the player plays. What is still to come is known by path prefixes
// relative to the data folder ("art/room5/", "sounds/gameplayMusic.ogg"): a file under a prefix is
// there, whole, once its prefix has arrived, and never before. Where every file is there from the
// start (the desktop, the phone), nothing is ever pending and nothing arrives.
//
// One list for the process, as the files are the process's. Arrivals come from the platform between
// frames; Pending() answers for them at once, and the listeners hear of them at the next frame
// (Engine::Frame calls Deliver()), so that what they do runs inside a frame as all game code does.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class LateData {
 public:
  // `prefix` is still to come. An empty prefix (the whole data folder) is refused.
  static void Expect(std::string prefix);
  // The list of what is still to come, one prefix a line (blank lines and lines starting with '#'
  // are skipped). A missing file means everything is there; false, with `error` set, when it exists
  // and cannot be read.
  static bool ReadList(const std::string& file, std::string* error);

  // Whether `path` (relative to the data folder) lies under a prefix that has not arrived yet.
  static bool Pending(std::string_view path);
  static bool AnyPending();
  // What is still to come, in the order it was expected.
  static std::vector<std::string> PendingPrefixes();

  // The files under `prefix` are there now. A prefix never expected (or arrived already) is ignored.
  static void Arrived(std::string_view prefix);
  // Whether an arrival waits for Deliver().
  static bool NewsWaiting();

  // Told each prefix once it has arrived, at the next Deliver(). Returns the listener's number for
  // Unlisten. A listener may listen or unlisten others (or itself) as it is told.
  using Listener = std::function<void(const std::string& prefix)>;
  static int Listen(Listener listener);
  static void Unlisten(int id);
  static void Deliver();

  // Nothing pending, no listeners (a test's fresh start).
  static void Reset();
};

}  // namespace engine
