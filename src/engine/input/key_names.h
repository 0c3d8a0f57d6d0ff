// The keys' names as scripts and recordings write them ("escape", "enter", "1", "left", ...).
#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "engine/scene/engine.h"

namespace engine {

// The name a key is written with; empty for a key the game does not know.
std::string_view KeyName(KeyCode key);
// The key a name stands for ("back" is also the back key, "return" also Enter), or none.
std::optional<KeyCode> KeyFromName(std::string_view name);
// Every key the game knows, by the name it is written with, in KeyCode order.
std::vector<std::string_view> KeyNames();

}  // namespace engine
