// Scene objects: hierarchy, activation, components and messages.
#include "engine/scene/scene_object.h"

#include <algorithm>

#include "engine/scene/engine.h"

namespace engine {

// Keeps an object's tree links, cached active state and components in step. An object is active
// when its own flag and its parent's cached state are both true, so SetActive and SetParent
// recompute that state and pass it down the tree. Re-parenting, component removal and the response
// to activation go through the engine.
SceneObject::SceneObject(Engine& engine, std::string n) : name(std::move(n)), engine_(engine) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  UpdateActiveInHierarchy(parentActive);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // An unchanged result ends the walk, as the children take only this value from above. Activating
  // a child under an inactive parent gives false && true, still false; its flag counts once the
  // parent is activated.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  for (auto& c : components_) c->ownerActive_ = now;
  if (now) engine_.OnActivated(*this); else engine_.OnDeactivated(*this);
  // Walks a copy, so that a change to children_ during the walk does not upset the loop.
  for (SceneObject* c : ChildList(children_)) c->UpdateActiveInHierarchy(now);
}

SceneObject* SceneObject::Child(int index) const {
  return index >= 0 && index < ChildCount() ? children_[static_cast<size_t>(index)] : nullptr;
}

int SceneObject::SiblingIndex() const {
  auto indexIn = [this](const auto& list) {
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
  };
  return parent_ ? indexIn(parent_->children_) : indexIn(engine_.Roots());
}

void SceneObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& list = parent_->children_;
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
  // The index counts places once this object is out: in A B C D, moving A to 2 gives B C A D. A
  // negative index means the front, and one too large the end, which SetAsLastSibling relies on.
  index = std::clamp(index, 0, static_cast<int>(list.size()));
  list.insert(list.begin() + index, this);
}

void SceneObject::SetAsLastSibling() { SetSiblingIndex(1 << 30); }

SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* cur = this;
  while (!path.empty() && cur) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const SceneObject* next = nullptr;
    // Takes the first match and does not go back: with two children named A, "A/B" finds nothing
    // if only the second holds B.
    for (SceneObject* c : cur->children_)
      if (c->name == part && !c->destroyPending_) {
        next = c;
        break;
      }
    cur = next;
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  }
  return const_cast<SceneObject*>(cur == this ? nullptr : cur);
}

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

std::string SceneObject::Path() const {
  std::string p = name;
  for (const SceneObject* o = parent_; o; o = o->parent_) p = o->name + "/" + p;
  return p;
}

void SceneObject::SetParent(SceneObject* newParent, bool worldPositionStays) {
  // Refusing a descendant keeps the parent chain free of loops; IsChildOf and Path stop only at a
  // null parent.
  if (newParent == parent_ || newParent == this || (newParent && newParent->IsChildOf(this))) {
    if (newParent == parent_) return;
    Log::Error("Cannot make " + name + " a child of itself or of its own child");
    return;
  }
  // Read before the move, because world values are worked out through the parent chain.
  Vec3 worldPos = transform_.Position();
  float worldRot = transform_.Rotation();
  Vec3 worldScale = transform_.LossyScale();
  engine_.Reparent(*this, newParent);
  if (worldPositionStays) {
    Vec3 parentScale = newParent ? newParent->transform_.LossyScale() : Vec3{1, 1, 1};
    auto safeDiv = [](float a, float b) { return b != 0 ? a / b : 0.0f; };
    transform_.SetLocalScale({safeDiv(worldScale.x, parentScale.x), safeDiv(worldScale.y, parentScale.y),
                              safeDiv(worldScale.z, parentScale.z)});
    transform_.SetRotation(worldRot);
    transform_.SetPosition(worldPos);
  }
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : true;
  UpdateActiveInHierarchy(parentActive);
}

void SceneObject::Attach(std::unique_ptr<Component> c, uint32_t mask) {
  c->owner_ = this;
  c->ownerActive_ = activeInHierarchy_;
  c->hookMask_ = static_cast<uint16_t>(mask & hook::kAll);
  kinds_ |= c->KindBits();
  Component& ref = *c;
  components_.push_back(std::move(c));
  engine_.OnComponentAttached(ref);
}

void SceneObject::RemoveComponent(Component* component) { engine_.Destroy(component); }

bool SceneObject::Receives(std::string_view method) const {
  for (const auto& c : components_)
    if (!c->destroyed_ && c->Calls() && c->Calls()->Has(method)) return true;
  return false;
}

int SceneObject::SendMessage(std::string_view method, const CallArg& arg) {
  int called = 0;
  // Gathered first, because a called method may add or remove components and upset a loop over
  // components_. A target freed meanwhile tests null and is skipped; one added meanwhile is not
  // called.
  std::vector<Ref<Component>> targets;
  for (auto& c : components_)
    if (!c->destroyed_ && c->Calls() && c->Calls()->Has(method)) targets.emplace_back(c.get());
  for (auto& t : targets)
    if (Component* c = t.get()) called += c->Calls()->Invoke(*c, method, arg) ? 1 : 0;
  return called;
}

}  // namespace engine
