// Key names, one table both ways.
#include "engine/input/key_names.h"

#include <array>
#include <utility>

namespace engine {

namespace {

// Both directions scan this one constant table, so a name from KeyName reads back through
// KeyFromName as the same key. The views point at string literals and stay valid for the whole
// run. Keep the count equal to the rows: spare entries would carry an empty name, which
// KeyFromName would then match.
constexpr std::array<std::pair<KeyCode, std::string_view>, 17> kKeys = {{
    {KeyCode::Tab, "tab"},
    {KeyCode::Enter, "enter"},
    {KeyCode::Escape, "escape"},
    {KeyCode::Space, "space"},
    {KeyCode::Digit1, "1"},
    {KeyCode::Digit2, "2"},
    {KeyCode::Digit3, "3"},
    {KeyCode::A, "a"},
    {KeyCode::D, "d"},
    {KeyCode::H, "h"},
    {KeyCode::S, "s"},
    {KeyCode::W, "w"},
    {KeyCode::Up, "up"},
    {KeyCode::Down, "down"},
    {KeyCode::Right, "right"},
    {KeyCode::Left, "left"},
    {KeyCode::F11, "f11"},
}};

// Other spellings a script may use; a key is always written back with its own name.
constexpr std::array<std::pair<std::string_view, KeyCode>, 2> kAliases = {{
    {"back", KeyCode::Escape},
    {"return", KeyCode::Enter},
}};

}  // namespace

std::string_view KeyName(KeyCode key) {
  for (const auto& [code, name] : kKeys)
    if (code == key) return name;
  return {};
}

std::optional<KeyCode> KeyFromName(std::string_view name) {
  for (const auto& [code, own] : kKeys)
    if (own == name) return code;
  // Reached only when no own name matched: "back" gives Escape here, and KeyName writes that key
  // as "escape".
  for (const auto& [alias, code] : kAliases)
    if (alias == name) return code;
  return std::nullopt;
}

std::vector<std::string_view> KeyNames() {
  std::vector<std::string_view> names;
  for (const auto& key : kKeys) names.push_back(key.second);
  return names;
}

}  // namespace engine
