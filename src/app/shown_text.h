// What of a command-line argument a message shows: printable, and at most 80 characters.
#pragma once
#include <string>
#include <string_view>

#include "engine/core/text_checks.h"

namespace app {

inline constexpr size_t kShownArgumentChars = engine::kShownTextChars;

// engine::ShownText: printable; past 80 characters, its first 38 and last 39 with "..." between.
inline std::string ShownArgument(std::string_view text) { return engine::ShownText(text); }

}  // namespace app
