// A scene: the objects it owns, its root order, and the registry of scenes loadable by name.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Engine;
class SceneObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  const std::vector<SceneObject*>& roots() const { return roots_; }
  size_t ObjectCount() const { return objects_.size(); }

 private:
  friend class Engine;
  friend class LifeCycle;
  friend class SceneObject;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  // Its components not yet destroyed whose class has an OnDisable or OnDestroy hook.
  size_t destroyHooks_ = 0;
};

using SceneBuilder = std::function<void(Engine&)>;

// The progress of a scene load started in the background.
struct LoadOperation {
  std::string scene;
  float progress = 0;
  bool isDone = false;
};

}  // namespace engine
