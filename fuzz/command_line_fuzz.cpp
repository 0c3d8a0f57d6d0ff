// Fuzzes the command line: the input, split at NUL bytes, is the argument list. Parsing and the
// checks after it never crash, and options they accept hold values the game can run with.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "app/options.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      args.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  args.push_back(current);
  if (args.size() > 64) return 0;
  std::vector<std::string> reversed(args.rbegin(), args.rend());  // CLI11 takes them last first

  app::Options o;
  CLI::App cli{"fuzz"};
  app::AddOptions(cli, o);
  try {
    cli.parse(reversed);
  } catch (const CLI::Error&) {
    return 0;
  }
  if (o.subcommand) return 0;  // prints a room's table; not the game's options
  if (!app::Validate(o).empty()) return 0;
  if (!std::isfinite(o.exitAfter) || (o.exitAfter < 0 && o.exitAfter != app::Options::kNoExitAfter))
    __builtin_trap();  // no --exit-after at all means no limit
  if (o.width < 64 || o.height < 64 || o.width > 16384 || o.height > 16384) __builtin_trap();
  if (o.room < 1 || o.room > 8 || o.fps < 1 || o.fps > 1000) __builtin_trap();
  return 0;
}
