// Named values that the game publishes for inspection ("GameData.TimeLeft", "RoomScene.bPause")
// and named object references that scripts can aim at ("@RoomScene.btnHintsLeft").
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

class Engine;
class SceneObject;

class StateDump {
 public:
  using ValueFn = std::function<nlohmann::json(Engine&)>;
  using TargetFn = std::function<SceneObject*(Engine&)>;

  static void RegisterValue(std::string key, ValueFn fn) { Values()[std::move(key)] = std::move(fn); }
  static void RegisterTarget(std::string key, TargetFn fn) { Targets()[std::move(key)] = std::move(fn); }
  // A flat object of every registered value (a value function may return null to be left out).
  static nlohmann::json Collect(Engine& engine);
  // nullptr when the key is unknown or points at nothing now.
  static SceneObject* ResolveTarget(Engine& engine, std::string_view key, bool* known = nullptr);

 private:
  static std::map<std::string, ValueFn, std::less<>>& Values();
  static std::map<std::string, TargetFn, std::less<>>& Targets();
};

}  // namespace engine
