// Fuzzes the input-script parser: any text either fails with a message naming a line or gives
// commands, and every command written back out must read back as itself.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/headless/script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::ScriptParseResult result = engine::ParseScript(text);
  if (!result.ok()) {
    if (result.error.rfind("line ", 0) != 0 || !result.commands.empty()) __builtin_trap();
    return 0;
  }
  for (const engine::ScriptCommand& command : result.commands) {
    std::string line = engine::FormatScriptCommand(command);
    engine::ScriptParseResult again = engine::ParseScript(line);
    if (!again.ok() || again.commands.size() != 1) __builtin_trap();
    engine::ScriptCommand copy = again.commands[0];
    copy.line = command.line;
    if (!(copy == command)) __builtin_trap();
  }
  return 0;
}
