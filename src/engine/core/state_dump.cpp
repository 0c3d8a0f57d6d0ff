// Registry of published values and script targets.
#include "engine/core/state_dump.h"

namespace engine {

// Two maps from names to functions, run on demand, so Collect and ResolveTarget report the engine
// as it is at the call. Each map is a static inside its accessor, made on first use, so
// registering during static initialisation works in any order.
std::map<std::string, StateDump::ValueFn, std::less<>>& StateDump::Values() {
  static std::map<std::string, ValueFn, std::less<>> values;
  return values;
}

std::map<std::string, StateDump::TargetFn, std::less<>>& StateDump::Targets() {
  static std::map<std::string, TargetFn, std::less<>> targets;
  return targets;
}

nlohmann::json StateDump::Collect(Engine& engine) {
  nlohmann::json out = nlohmann::json::object();
  for (auto& [key, fn] : Values()) {
    nlohmann::json v = fn(engine);
    if (!v.is_null()) out[key] = std::move(v);
  }
  return out;
}

SceneObject* StateDump::ResolveTarget(Engine& engine, std::string_view key, bool* known) {
  auto it = Targets().find(key);
  // Tells an unregistered key from a registered one whose function returns nullptr.
  if (known) *known = it != Targets().end();
  return it == Targets().end() ? nullptr : it->second(engine);
}

}  // namespace engine
