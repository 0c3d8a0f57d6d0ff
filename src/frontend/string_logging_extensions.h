// Log-viewer markup for developer log lines: colour, size, bold and italics around a message, with
// the colour names the viewer knows.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace game {

enum class Colors : std::int32_t {
  aqua, black, blue, brown, cyan, darkblue, fuchsia, green, grey, lightblue, lime,
  magenta, maroon, navy, olive, purple, red, silver, teal, white, yellow,
};

// The colour's name as the markup spells it; the number for a value outside the list.
std::string ColorName(Colors color);

struct StringLoggingExtensions {
  static std::string Colored(std::string_view message, Colors color);
  static std::string Colored(std::string_view message, std::string_view colorCode);
  static std::string Sized(std::string_view message, int size);
  static std::string Bold(std::string_view message);
  static std::string Italics(std::string_view message);
};

}  // namespace game
