// A scene object: name, tag, layer, active flag, parent and children, a transform and components.
// The scene owns its objects; an object owns its components; children are links, not owners.
#pragma once
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/block_pool.h"
#include "engine/scene/child_list.h"
#include "engine/scene/component.h"
#include "engine/scene/component_list.h"
#include "engine/scene/object.h"
#include "engine/scene/tag.h"
#include "engine/scene/transform.h"

namespace engine {

class Engine;
class Scene;

class SceneObject : public Object {
  // First, so that what the frame's walks read of every object (the flags, the kinds, the
  // children, the components) lies in its first cache lines: with 100,000 objects that is a
  // line or two each.
  uint32_t kinds_ = 0;
  // The build it was made in; while that build is open its components are not yet awoken.
  uint32_t buildId_ = 0;
  uint32_t sceneIndex_ = 0;  // where the scene holds it, so that freeing it takes no search

 public:
  int layer = 0;

 private:
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool persistent_ = false;
  bool destroyed_ = false;  // its components destroyed; freed at the end of the frame
  ChildList children_;
  SceneObject* parent_ = nullptr;
  ComponentList components_;

 public:
  SceneObject(Engine& engine, std::string name);
  ~SceneObject() override;

  std::string name;
  Tag tag;  // "Untagged" unless set

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  SceneObject* parent() const { return parent_; }
  const ChildList& children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  SceneObject* Child(int index) const;
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsLastSibling();
  // A direct child by name, or a path of names below this object ("AnimationHolder/Body/Text").
  SceneObject* Find(std::string_view path) const;
  // Re-parents; with worldPositionStays the world placement is kept, else the local one.
  void SetParent(SceneObject* newParent, bool worldPositionStays = true);
  bool IsChildOf(const SceneObject* ancestor) const;
  std::string Path() const;

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    static_assert(SaysWhenItIsIdle<T>,
                  "a component with Update, LateUpdate or EngineTick must override NextActiveTime: return kIdle when "
                  "its hooks only answer input, routines and timed calls, the time its hooks next act, or `now` for every frame");
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    Attach(std::move(c), HookMaskOf<T>());
    return ref;
  }
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed_) out.push_back(t);
    return out;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (SceneObject* c : children_)
      if (T* t = c->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInParent() const {
    for (const SceneObject* o = this; o; o = o->parent_)
      if (T* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  // The first component whose kind bits (kind::) hold `bit`, as GetComponent finds the first of a
  // class: what the renderer asks, which knows the kinds and not the classes above it.
  Component* ComponentOfKind(uint32_t bit) const {
    for (auto& c : components_)
      if ((c->KindBits() & bit) && !c->destroyed_) return c.get();
    return nullptr;
  }
  const ComponentList& components() const { return components_; }
  void RemoveComponent(Component* component);  // at the end of the frame

  // Calls every component method of that name; returns how many were called.
  int SendMessage(std::string_view method, const CallArg& arg = {});
  // Whether a component here lists a method of that name.
  bool Receives(std::string_view method) const;

  bool destroyPending() const { return destroyPending_; }
  uint32_t kinds() const { return kinds_; }
  bool persistent() const { return persistent_; }

 private:
  friend class Engine;
  friend class LifeCycle;
  friend class Scene;
  void Attach(std::unique_ptr<Component> c, uint32_t mask);
  void UpdateActiveInHierarchy(bool parentActive);

  // Where an object's transform lies in it, for the transform to find its object.
  static std::ptrdiff_t TransformOffset() {
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
    return offsetof(SceneObject, transform_);  // the same in every object: no virtual base
#pragma GCC diagnostic pop
  }
  friend class Transform;

  Engine& engine_;
  Transform transform_;
};

}  // namespace engine
