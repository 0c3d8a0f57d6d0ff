// Checks what a killed game left on disk against what it had written: reads the run's output (its
// "state: {json}" lines, one every DUMP_SECONDS of game time) and the preferences file it left.
// After kill -9, every room unlocked and the tutorial flag as the game held them one second of game
// time before the last state line it printed must be in the file; after a stop signal (--clean),
// everything of the last line. The file must be whole JSON. Prints one line when something is
// lost; exits 0 when all is there, 1 when something was lost, 2 on bad arguments or output.
//
// Usage: tr_check_kill OUTPUT PREFS_FILE DUMP_SECONDS [--clean]
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

// The values the check follows: each only ever grows in a run, so what the file must hold is the
// value of the reference line or more.
struct Key {
  const char* name;
  int absent;
};
constexpr Key kKeys[] = {{"LastLevel", 1}, {"TUTORIAL", 0}};

int IntAt(const nlohmann::json& prefs, const Key& k) {
  auto it = prefs.find(k.name);
  return it != prefs.end() && it->is_number_integer() ? it->get<int>() : k.absent;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5 || (argc == 5 && std::string(argv[4]) != "--clean")) {
    std::cerr << "usage: tr_check_kill OUTPUT PREFS_FILE DUMP_SECONDS [--clean]\n";
    return 2;
  }
  const bool clean = argc == 5;
  const double every = std::strtod(argv[3], nullptr);
  if (!(every > 0)) {
    std::cerr << "tr_check_kill: DUMP_SECONDS must be above 0\n";
    return 2;
  }
  std::vector<nlohmann::json> dumps;
  std::ifstream out(argv[1]);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind("state: ", 0) != 0) continue;
    nlohmann::json state = nlohmann::json::parse(line.substr(7), nullptr, false);
    // The last line may have been cut by the kill.
    if (state.is_discarded()) break;
    dumps.push_back(state.value("prefs", nlohmann::json::object()));
  }
  // The kill came after the last line; the reference is the line a second of game time before it.
  const long back = clean ? 0 : static_cast<long>(std::ceil(1.0 / every - 1e-9));
  const long ref = static_cast<long>(dumps.size()) - 1 - back;
  if (ref < 0) return 0;  // killed within the first second: nothing is owed

  nlohmann::json onDisk = nlohmann::json::object();
  std::ifstream file(argv[2], std::ios::binary);
  if (file) {
    std::stringstream text;
    text << file.rdbuf();
    onDisk = nlohmann::json::parse(text.str(), nullptr, false);
    if (!onDisk.is_object()) {
      std::cout << "the preferences file is not a whole JSON object\n";
      return 1;
    }
  }
  std::string lost;
  for (const Key& k : kKeys) {
    const int owed = IntAt(dumps[static_cast<size_t>(ref)], k), held = IntAt(onDisk, k);
    if (held < owed)
      lost += std::string(lost.empty() ? "" : "; ") + k.name + " is " + std::to_string(held) + " on disk, " +
              std::to_string(owed) + " at " + std::to_string((ref + 1) * every) + " s of game time";
  }
  if (lost.empty()) return 0;
  std::cout << lost << " (" << dumps.size() << " state lines seen)\n";
  return 1;
}
