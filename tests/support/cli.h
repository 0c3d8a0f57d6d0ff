// Runs the game's own program as a player or CI would, and reads its state lines back.
#pragma once
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

struct RunResult {
  int status = -1;
  std::string out;  // stdout and stderr together
};

// Runs a shell command line, with what it prints.
inline RunResult RunCommand(const std::string& cmd) {
  RunResult r;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

// `env` goes before the program as `env` takes it ("-u DISPLAY SDL_AUDIODRIVER=dummy").
inline RunResult RunGame(const std::string& args, const std::string& env = "") {
  return RunCommand((env.empty() ? "" : "env " + env + " ") + std::string(TR_TIDYROOMS_EXE) + " " + args + " 2>&1");
}

// Every "state: {json}" line the run printed, in order.
inline std::vector<nlohmann::json> StateLines(const std::string& out) {
  std::vector<nlohmann::json> states;
  for (size_t at = out.find("state: "); at != std::string::npos; at = out.find("state: ", at + 1)) {
    size_t end = out.find('\n', at);
    states.push_back(nlohmann::json::parse(out.substr(at + 7, end - at - 7), nullptr, false));
  }
  return states;
}

}  // namespace test
