// What is still to come, and who waits for it.
#include "engine/resources/late_data.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <system_error>

namespace engine {

namespace {

// Tracks awaited path prefixes in one process-wide state that S() creates on first use. Expect and
// ReadList fill the pending list, Arrived moves an entry from it to the news queue, and Deliver
// empties that queue into the listeners. Pending therefore turns false at Arrived, before a
// listener has heard of it.
struct State {
  std::vector<std::string> pending;  // in the order expected
  std::vector<std::string> news;     // arrived, not yet delivered
  std::map<int, LateData::Listener> listeners;
  int nextId = 1;
};

State& S() {
  static State s;
  return s;
}

// A plain text comparison: "art/room5/" covers "art/room5/a.png", while the shorter "art/room5"
// compares unequal because substr stops at the path's end.
bool Under(std::string_view path, std::string_view prefix) { return path.substr(0, prefix.size()) == prefix; }

}  // namespace

void LateData::Expect(std::string prefix) {
  if (prefix.empty()) return;
  auto& p = S().pending;
  if (std::find(p.begin(), p.end(), prefix) == p.end()) p.push_back(std::move(prefix));
}

bool LateData::ReadList(const std::string& file, std::string* error) {
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return true;
  if (!std::filesystem::is_regular_file(file, ec)) {
    if (error) *error = file + ": not a file";
    return false;
  }
  std::ifstream in(file);
  if (!in) {
    if (error) *error = file + ": " + std::strerror(errno);
    return false;
  }
  std::string line;
  while (std::getline(in, line)) {
    // A list with CRLF line ends would otherwise leave '\r' on each prefix, which would then match
    // no path.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    Expect(line);
  }
  return true;
}

bool LateData::Pending(std::string_view path) {
  for (const std::string& p : S().pending)
    if (Under(path, p)) return true;
  return false;
}

bool LateData::AnyPending() { return !S().pending.empty(); }

std::vector<std::string> LateData::PendingPrefixes() { return S().pending; }

void LateData::Arrived(std::string_view prefix) {
  auto& p = S().pending;
  auto it = std::find(p.begin(), p.end(), prefix);
  if (it == p.end()) return;
  S().news.push_back(*it);
  p.erase(it);
}

bool LateData::NewsWaiting() { return !S().news.empty(); }

int LateData::Listen(Listener listener) {
  // Numbers start at 1, so Deliver can begin its search above 0.
  const int id = S().nextId++;
  S().listeners.emplace(id, std::move(listener));
  return id;
}

void LateData::Unlisten(int id) { S().listeners.erase(id); }

void LateData::Deliver() {
  while (!S().news.empty()) {
    // Taken off the queue before the calls, so an Arrived made by a listener appends behind and
    // this loop still reaches it.
    std::string prefix = std::move(S().news.front());
    S().news.erase(S().news.begin());
    // Each listener by its number, looked up again after each call: one may come or go meanwhile.
    for (int id = 0;;) {
      auto it = S().listeners.upper_bound(id);
      if (it == S().listeners.end()) break;
      id = it->first;
      // The copy keeps the function alive if the listener unlistens itself while running.
      Listener copy = it->second;
      copy(prefix);
    }
  }
}

void LateData::Reset() { S() = State{}; }

}  // namespace engine
