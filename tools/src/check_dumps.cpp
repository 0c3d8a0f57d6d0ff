// Reads a game run's output on stdin and checks every "state: {json}" line the script's dump
// commands printed against what must always hold in the game, whatever was tapped. Prints one line,
// "dumps N, broken M", and each broken rule on stderr; exits 1 when any is broken or a line does not
// parse.
#include <iostream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

namespace {

int broken = 0;

void Fail(int dump, const std::string& what, const nlohmann::json& state) {
  ++broken;
  std::cerr << "dump " << dump << ": " << what << "\n  " << state.dump().substr(0, 400) << "\n";
}

int IntAt(const nlohmann::json& s, const char* key, int fallback) {
  auto it = s.find(key);
  return it != s.end() && it->is_number_integer() ? it->get<int>() : fallback;
}

void Check(int n, const nlohmann::json& s) {
  static const std::set<std::string> kScenes = {"Intro", "Splash", "Home", "Map", "Room", "Demo"};
  if (!s.is_object()) return Fail(n, "not an object", s);
  const std::string scene = s.value("scene", "");
  if (!kScenes.count(scene)) Fail(n, "unknown scene '" + scene + "'", s);
  const int total = IntAt(s, "GameData.TotalTasks", 0), done = IntAt(s, "GameData.CompletedTasks", 0);
  if (done < 0 || done > total) Fail(n, "completed tasks outside 0..total", s);
  if (IntAt(s, "GameData.TimeLeft", 0) < 0) Fail(n, "negative time left", s);
  if (IntAt(s, "GameData.HintsLeft", 0) < 0) Fail(n, "negative hints", s);
  for (const char* key : {"GameData.CurrentLevel", "GameData.LastLevel", "RoomScene.selectedRoom"}) {
    const int v = IntAt(s, key, 1);
    if (v < 1 || v > 8) Fail(n, std::string(key) + " outside 1..8", s);
  }
  if (auto it = s.find("RoomScene.ToolActionsLeft"); it != s.end() && it->is_array())
    for (const auto& v : *it)
      if (!v.is_number_integer() || v.get<int>() < 0) Fail(n, "negative tool actions", s);
  if (scene == "Room") {
    if (auto it = s.find("RoomScene.txtCompletedTasks"); it != s.end() && *it != std::to_string(done))
      Fail(n, "the task counter shows something else than the completed tasks", s);
  }
  if (auto p = s.find("prefs"); p != s.end() && p->is_object()) {
    if (auto l = p->find("LastLevel"); l != p->end() && (!l->is_number_integer() || l->get<int>() < 1 || l->get<int>() > 8))
      Fail(n, "stored LastLevel outside 1..8", s);
  } else {
    Fail(n, "no prefs in the dump", s);
  }
}

}  // namespace

int main() {
  int dumps = 0;
  std::string line;
  while (std::getline(std::cin, line)) {
    const size_t at = line.find("state: ");
    if (at != 0) continue;
    ++dumps;
    nlohmann::json state = nlohmann::json::parse(line.substr(7), nullptr, false);
    if (state.is_discarded()) Fail(dumps, "does not parse", line.substr(7, 200));
    else Check(dumps, state);
  }
  std::cout << "dumps " << dumps << ", broken " << broken << "\n";
  return broken == 0 ? 0 : 1;
}
