// Log-viewer markup helpers.
#include "frontend/string_logging_extensions.h"

#include <array>

namespace game {

namespace {
// Indexed by the value of Colors, so the order must match the enum exactly.
constexpr std::array<std::string_view, 21> kColorNames = {
    "aqua",    "black", "blue", "brown",  "cyan",   "darkblue", "fuchsia", "green", "grey",  "lightblue", "lime",
    "magenta", "maroon", "navy", "olive", "purple", "red",      "silver",  "teal",  "white", "yellow",
};
}  // namespace
// Catches a name or enum value added on one side only; it cannot notice two entries that are
// swapped.
static_assert(kColorNames.size() == static_cast<size_t>(Colors::yellow) + 1);

// Colors::red has the value 16 and gives "red"; a cast value of 21 gives "21", so no input reads
// past the table.
std::string ColorName(Colors color) {
  auto i = static_cast<std::int32_t>(color);
  if (i >= 0 && i < static_cast<std::int32_t>(kColorNames.size())) return std::string(kColorNames[static_cast<size_t>(i)]);
  return std::to_string(i);
}

std::string StringLoggingExtensions::Colored(std::string_view message, Colors color) {
  return Colored(message, ColorName(color));
}

// The code and message go in unchanged, so helpers can be nested: the inner tag closes before the
// outer one. The views are copied into strings first because they are joined with the string
// operator.
std::string StringLoggingExtensions::Colored(std::string_view message, std::string_view colorCode) {
  return "<color=" + std::string(colorCode) + ">" + std::string(message) + "</color>";
}

std::string StringLoggingExtensions::Sized(std::string_view message, int size) {
  return "<size=" + std::to_string(size) + ">" + std::string(message) + "</size>";
}

std::string StringLoggingExtensions::Bold(std::string_view message) { return "<b>" + std::string(message) + "</b>"; }

std::string StringLoggingExtensions::Italics(std::string_view message) { return "<i>" + std::string(message) + "</i>"; }

}  // namespace game
