// The engine's object model and its frame.
#include "engine/scene/engine.h"

#include <algorithm>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/platform.h"
#include "engine/input/event_system.h"
#include "engine/physics/physics2d.h"
#include "engine/prefs/prefs_store.h"
#include "engine/render/redraw.h"
#include "engine/render/renderer.h"
#include "engine/resources/resources.h"

namespace engine {

namespace {
Engine*& CurrentEngine() {
  static Engine* current = nullptr;
  return current;
}
}  // namespace

Engine* Engine::Current() { return CurrentEngine(); }

void Engine::MakeCurrent() { CurrentEngine() = this; }

namespace {
// Passes over a whole scene (waking it, destroying it, freeing it) ask for the objects a few steps
// ahead, and for their first components a little later, once the object itself has come: a large
// scene is far bigger than the caches, and the wait for memory is most of such a pass.
constexpr size_t kObjectAhead = 32;
constexpr size_t kComponentAhead = 16;
void PrefetchObject(const SceneObject* o, size_t bytes = 128) {
  for (size_t at = 0; at < bytes; at += 64) __builtin_prefetch(reinterpret_cast<const char*>(o) + at, 1);
  __builtin_prefetch(reinterpret_cast<const char*>(o) + bytes - 1, 1);
}
void PrefetchFirstComponent(const SceneObject* o) {
  if (!o->components().empty()) __builtin_prefetch(o->components()[0].get(), 1);
}
template <class List>
void PrefetchAhead(const List& list, size_t i, size_t objectBytes = 128) {
  const size_t n = list.size();
  if (i + kObjectAhead < n) PrefetchObject(&*list[i + kObjectAhead], objectBytes);
  if (i + kComponentAhead < n) PrefetchFirstComponent(&*list[i + kComponentAhead]);
}
}  // namespace

Engine::Engine(Platform& platform)
    : platform_(platform),
      events_(std::make_unique<EventSystem>(*this)),
      physics_(std::make_unique<Physics2D>()),
      renderer_(std::make_unique<Renderer>(*this)),
      resources_(std::make_unique<Resources>()),
      audio_(std::make_unique<AudioSystem>(platform.Audio())),
      active_(std::make_unique<Scene>("")),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad")) {
  CurrentEngine() = this;
  screen.width = platform.ScreenWidth();
  screen.height = platform.ScreenHeight();
  screen.density = platform.Density();
}

Engine::~Engine() {
  DestroyAllObjectsOf(*active_);
  DestroyAllObjectsOf(*kept_);
  scheduler_.DestroyAll();
  if (CurrentEngine() == this) CurrentEngine() = nullptr;
}

// ---- objects ----

SceneObject& Engine::CreateObject(std::string name, SceneObject* parent) {
  Scene& scene = parent && parent->persistent_ ? *kept_ : *active_;
  auto obj = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *obj;
  o.sceneIndex_ = static_cast<uint32_t>(scene.objects_.size());
  scene.objects_.push_back(std::move(obj));
  o.persistent_ = &scene == kept_.get();
  if (parent) {
    o.parent_ = parent;
    parent->children_.push_back(&o);
    o.activeInHierarchy_ = parent->activeInHierarchy_;
  } else {
    scene.roots_.push_back(&o);
  }
  if (buildDepth_ > 0) {
    o.buildId_ = openBuild_;
    awakePending_.push_back(&o);
  }
  return o;
}

SceneObject& Engine::CreateUIObject(std::string name, SceneObject* parent) {
  SceneObject& o = CreateObject(std::move(name), parent);
  o.transform().MakeRect();
  o.layer = 5;
  return o;
}

void Engine::EndBuild() {
  if (--buildDepth_ > 0) return;
  std::vector<SceneObject*> pending;
  pending.swap(awakePending_);
  std::vector<Component*> pendingComponents;
  pendingComponents.swap(awakePendingComponents_);
  const bool inObjectOrder = pendingInObjectOrder_;
  pendingInObjectOrder_ = true;
  lastPendingOwner_ = nullptr;
  // Closing the build ends the wait of every object made in it at once, without a pass over them.
  openBuild_ = 0;
  // Objects are freed only at the end of a frame or when a scene is emptied, so the lists hold
  // until a hook loads a scene at once; what was built then went with the old scene.
  const uint64_t epoch = freeEpoch_;
  if (inObjectOrder) {
    // The components were added object by object: waking them in the order they were added is
    // waking each object's in turn, and reads only the components. One added while another
    // wakes is woken as it is attached; destroyed ones stay in the list until the frame's end.
    for (size_t k = 0; k < pendingComponents.size() && freeEpoch_ == epoch; ++k) {
      if (k + kObjectAhead < pendingComponents.size()) __builtin_prefetch(pendingComponents[k + kObjectAhead], 1);
      if (Component* c = pendingComponents[k]; c->ownerActive_ && !c->awoken_ && !c->destroyed_) Wake(*c);
    }
  } else {
    for (size_t k = 0; k < pending.size(); ++k) {
      PrefetchAhead(pending, k);
      SceneObject* o = pending[k];
      // By index, without a copy of the list per object (see above).
      for (size_t i = 0; freeEpoch_ == epoch && o->activeInHierarchy_ && i < o->components_.size(); ++i)
        if (Component* c = o->components_[i].get(); !c->awoken_ && !c->destroyed_) Wake(*c);
      if (freeEpoch_ != epoch) break;
    }
  }
  // The lists' room is kept for the next build, which is often as large.
  pending.clear();
  if (awakePending_.empty()) awakePending_.swap(pending);
  pendingComponents.clear();
  if (awakePendingComponents_.empty()) awakePendingComponents_.swap(pendingComponents);
}

SceneObject* Engine::Instantiate(std::string_view templatePath, SceneObject* parent) {
  const Resources::TemplateBuilder* builder = resources_->FindTemplate(templatePath);
  if (!builder) return nullptr;
  BeginBuild();
  SceneObject* o = (*builder)(*this, parent);
  EndBuild();
  return o;
}

void Engine::Destroy(SceneObject* object) {
  if (!object || object->destroyPending_) return;
  object->destroyPending_ = true;
  destroyQueue_.push_back(object);
}

void Engine::Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  componentDestroyQueue_.push_back(component);
}

void Engine::DontDestroyOnLoad(SceneObject* object) {
  if (!object) return;
  SceneObject* root = object;
  while (root->parent_) root = root->parent_;
  if (root != object) Log::Warning("DontDestroyOnLoad only works for root objects; keeping " + root->name);
  if (root->persistent_) return;
  MoveTree(*root, true);
  auto& roots = active_->roots_;
  roots.erase(std::remove(roots.begin(), roots.end(), root), roots.end());
  kept_->roots_.push_back(root);
}

// Moves an object and everything below it to the kept scene or back to the active one, so that
// each object belongs to the scene of its root and goes with it; the root lists are left to the
// caller.
void Engine::MoveTree(SceneObject& root, bool toKept) {
  Scene& from = toKept ? *active_ : *kept_;
  Scene& to = toKept ? *kept_ : *active_;
  std::vector<SceneObject*> tree;
  std::function<void(SceneObject*)> collect = [&](SceneObject* o) {
    tree.push_back(o);
    for (SceneObject* c : o->children_) collect(c);
  };
  collect(&root);
  auto& objs = from.objects_;
  for (SceneObject* o : tree) {
    if (o->persistent_ == toKept || o->sceneIndex_ >= objs.size() || objs[o->sceneIndex_].get() != o) continue;
    std::unique_ptr<SceneObject> owned = std::move(objs[o->sceneIndex_]);
    if (o->sceneIndex_ + 1 < objs.size()) {
      objs[o->sceneIndex_] = std::move(objs.back());
      objs[o->sceneIndex_]->sceneIndex_ = o->sceneIndex_;
    }
    objs.pop_back();
    o->sceneIndex_ = static_cast<uint32_t>(to.objects_.size());
    to.objects_.push_back(std::move(owned));
    o->persistent_ = toKept;
    for (auto& c : o->components_)
      if ((c->hookMask_ & hook::kDestroyHooks) && !c->destroyed_) {
        if (from.destroyHooks_ > 0) --from.destroyHooks_;
        ++to.destroyHooks_;
      }
  }
}

void Engine::Reparent(SceneObject& o, SceneObject* newParent) {
  Scene& from = SceneOf(o);
  if (o.parent_) {
    auto& sib = o.parent_->children_;
    sib.erase(std::remove(sib.begin(), sib.end(), &o), sib.end());
  } else {
    auto& roots = from.roots_;
    roots.erase(std::remove(roots.begin(), roots.end(), &o), roots.end());
  }
  o.parent_ = newParent;
  if (newParent) newParent->children_.push_back(&o);
  else from.roots_.push_back(&o);
  // Put under an object of the other scene, it now goes with that one: else the scene it came from
  // would free it while its new parent still lists it.
  if (newParent && newParent->persistent_ != o.persistent_) MoveTree(o, newParent->persistent_);
}

void Engine::ForEachObject(const std::function<void(SceneObject&)>& fn) const {
  std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
    fn(o);
    for (SceneObject* c : o.children_) walk(*c);
  };
  for (SceneObject* r : active_->roots_) walk(*r);
  for (SceneObject* r : kept_->roots_) walk(*r);
}

std::vector<SceneObject*> Engine::Roots() const {
  std::vector<SceneObject*> out = active_->roots_;
  out.insert(out.end(), kept_->roots_.begin(), kept_->roots_.end());
  return out;
}

size_t Engine::ObjectCount() const { return active_->objects_.size() + kept_->objects_.size(); }

SceneObject* Engine::Find(std::string_view path) const {
  if (path.empty()) return nullptr;
  bool rootOnly = path.front() == '/';
  if (rootOnly) path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  std::string_view rest = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
  SceneObject* found = nullptr;
  std::function<bool(SceneObject&, bool)> walk = [&](SceneObject& o, bool isRoot) -> bool {
    if (!o.activeInHierarchy_ || o.destroyPending_) return false;
    if (o.name == first && (!rootOnly || isRoot)) {
      SceneObject* target = rest.empty() ? &o : o.Find(rest);
      if (target && target->activeInHierarchy_) {
        found = target;
        return true;
      }
    }
    if (rootOnly) return false;
    for (SceneObject* c : o.children_)
      if (walk(*c, false)) return true;
    return false;
  };
  for (SceneObject* r : Roots())
    if (walk(*r, true)) break;
  return found;
}

SceneObject* Engine::FindWithTag(std::string_view tag) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.tag == tag && o.activeInHierarchy_ && !o.destroyPending_) found = &o;
  });
  return found;
}

SceneObject* Engine::FindReceiver(std::string_view method) const {
  SceneObject* found = nullptr;
  ForEachObject([&](SceneObject& o) {
    if (!found && o.activeInHierarchy_ && !o.destroyPending_ && o.Receives(method)) found = &o;
  });
  return found;
}

std::vector<SceneObject*> Engine::FindAllWithTag(std::string_view tag) const {
  std::vector<SceneObject*> out;
  ForEachObject([&](SceneObject& o) {
    if (o.tag == tag && o.activeInHierarchy_ && !o.destroyPending_) out.push_back(&o);
  });
  return out;
}

// ---- component life ----

void Engine::OnComponentAttached(Component& c) {
  SceneObject& o = c.gameObject();
  if (c.hookMask_ & hook::kDestroyHooks) ++SceneOf(o).destroyHooks_;
  if (c.KindBits() & kind::kCanvas) renderer_->AddCanvas(&c);
  if (AwakePending(o)) {  // woken when its build ends
    // In the order of the objects as long as each is added to the object last given one or to the
    // newest object of the build; else the build's end goes object by object.
    if (&o != lastPendingOwner_ && (awakePending_.empty() || &o != awakePending_.back())) pendingInObjectOrder_ = false;
    lastPendingOwner_ = &o;
    awakePendingComponents_.push_back(&c);
    return;
  }
  if (o.activeInHierarchy_) Wake(c);
}

void Engine::Wake(Component& c) {
  c.awoken_ = true;
  uint32_t m = c.hookMask();
  if (m & hook::kUpdate) updaters_.push_back(&c);
  if (m & hook::kLateUpdate) lateUpdaters_.push_back(&c);
  if (m & hook::kEngineTick) tickers_.push_back(&c);
  // A hook that loads a scene at once frees what was in the old one, this component perhaps.
  const uint64_t epoch = freeEpoch_;
  c.Awake();
  if (freeEpoch_ != epoch || c.destroyed_) return;
  if (c.enabled_ && c.ownerActive_) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (freeEpoch_ == epoch && !c.destroyed_ && !c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  }
}

void Engine::OnActivated(SceneObject& o) {
  if (AwakePending(o)) return;
  std::vector<Ref<Component>> comps;
  for (auto& c : o.components_) comps.emplace_back(c.get());
  for (auto& r : comps) {
    Component* c = r.get();
    if (!c || c->destroyed_) continue;
    if (!c->awoken_) {
      Wake(*c);
    } else if (c->enabled_ && !c->enabledCalled_) {
      c->enabledCalled_ = true;
      c->OnEnable();
      if (r && !c->started_ && !c->startQueued_) {
        c->startQueued_ = true;
        startQueue_.push_back(c);
      }
    }
  }
}

void Engine::OnDeactivated(SceneObject& o) {
  for (auto& c : o.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    // Routines and their waits end when their object is switched off.
    scheduler_.StopAll(c.get());
  }
}

void Engine::OnComponentEnabled(Component& c, bool enabled) {
  if (!c.awoken_ || !c.gameObject().activeInHierarchy_) return;
  if (enabled && !c.enabledCalled_) {
    c.enabledCalled_ = true;
    c.OnEnable();
    if (!c.started_ && !c.startQueued_) {
      c.startQueued_ = true;
      startQueue_.push_back(&c);
    }
  } else if (!enabled && c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
  }
}

void Engine::RunStarts() {
  while (!startQueue_.empty()) {
    starting_.clear();
    starting_.swap(startQueue_);
    // By index: a scene emptied by a Start clears the entries of the components it frees.
    for (size_t i = 0; i < starting_.size(); ++i) {
      Component* c = starting_[i];
      if (!c) continue;
      c->startQueued_ = false;
      if (c->started_ || c->destroyed_) continue;
      if (!c->IsActiveAndEnabled()) continue;  // queued again when enabled
      c->started_ = true;
      c->Start();
    }
  }
  starting_.clear();
}

// ---- destruction ----

// Runs a component's goodbye hooks outside a whole-scene walk. False when one of them loaded a
// scene at once that took the component with the old scene, whose walk has then said the rest of
// its goodbyes and freed it.
bool Engine::SayGoodbyeWatched(Component& c) {
  const uint64_t& emptied = EmptiedCount(*c.owner_);
  const uint64_t before = emptied;
  if (c.enabledCalled_) {
    c.enabledCalled_ = false;
    c.OnDisable();
    if (emptied != before) return false;
  }
  if (c.awoken_) {
    const Goodbye goodbye{&c, goodbye_};
    goodbye_ = &goodbye;
    c.OnDestroy();
    goodbye_ = goodbye.outer;
    if (emptied != before) return false;
  }
  return true;
}

void Engine::DestroyComponent(Component& c) {
  if (!emptying_) {
    if (!SayGoodbyeWatched(c)) return;
  } else {
    // A whole-scene walk: nothing it runs empties the same scene again (such walks do not nest),
    // so the hooks go without a watch. One whose OnDestroy, run by the end-of-frame destroy,
    // emptied the scene is not told again.
    if (c.enabledCalled_) {
      c.enabledCalled_ = false;
      c.OnDisable();
    }
    if (c.awoken_ && !SayingGoodbye(c)) c.OnDestroy();
  }
  c.destroyed_ = true;
  if (c.hookMask_ & hook::kDestroyHooks) {
    size_t& hooks = SceneOf(*c.owner_).destroyHooks_;
    if (hooks > 0) --hooks;
  }
  if (c.awoken_) {
    goneUpdaters_ += (c.hookMask_ & hook::kUpdate) ? 1 : 0;
    goneLateUpdaters_ += (c.hookMask_ & hook::kLateUpdate) ? 1 : 0;
    goneTickers_ += (c.hookMask_ & hook::kEngineTick) ? 1 : 0;
  }
  goneStarts_ += c.startQueued_ ? 1 : 0;
  scheduler_.StopAll(&c);
  // Its repeating callbacks end with it: their owner reference is empty once it is freed.
}

// `detach`: take the object out of its parent's children or its scene's roots. Children of an
// object being destroyed, and the roots of a scene being emptied, are not taken out one by one:
// their whole list goes at once, which keeps a large scene's teardown linear.
void Engine::DestroyNow(SceneObject* o, bool detach) {
  // Children first, then the object itself.
  o->destroyed_ = true;
  if (emptying_) {
    // A scene being emptied is walked in tree order, which in most scenes is close to the order
    // its objects were made in, and so to their order in memory: ask for the objects that many
    // steps ahead in that order, whose lines the walk will want next.
    const size_t k = emptyingVisited_++;
    if (k + kObjectAhead < emptying_->size()) PrefetchObject((*emptying_)[k + kObjectAhead].get());
    if (k + kComponentAhead < emptying_->size()) PrefetchFirstComponent((*emptying_)[k + kComponentAhead].get());
  }
  // The list is taken over, not copied: the children do not take themselves out of it.
  ChildList children;
  children.swap(o->children_);
  if (emptying_) {
    // A whole-scene walk: nothing it runs empties the same scene again (see DestroyComponent).
    for (size_t k = 0; k < children.size(); ++k) {
      PrefetchAhead(children, k);
      if (SceneObject* c = children[k]; !c->destroyed_) DestroyNow(c, false);
    }
    for (auto& c : o->components_)
      if (!c->destroyed_) DestroyComponent(*c);
  } else if (!DestroyPartsWatched(*o, children)) {
    return;
  }
  if (detach) {
    if (o->parent_) o->parent_->children_.Remove(o);
    else std::erase(SceneOf(*o).roots_, o);
  }
  o->parent_ = nullptr;
  o->children_.clear();
  o->destroyPending_ = true;
  // A scene being emptied frees all of its objects itself, right after the walk.
  if (!emptying_) freed_.push_back(o);
}

// The children and components of an object destroyed outside a whole-scene walk, watching for a
// hook that loads a scene at once: should that take this object with the old scene, the scene's
// walk has finished this destroy first (see FinishDestroysUnderWay), and false says that nothing
// more of the object is to be touched.
bool Engine::DestroyPartsWatched(SceneObject& o, const ChildList& children) {
  const uint64_t& emptied = EmptiedCount(o);
  const uint64_t before = emptied;
  const Destroying frame{&o, &children, destroying_};
  destroying_ = &frame;
  bool here = true;
  for (size_t k = 0; here && k < children.size(); ++k) {
    PrefetchAhead(children, k);
    if (SceneObject* c = children[k]; !c->destroyed_) DestroyNow(c, false);
    here = emptied == before;
  }
  if (here)
    for (auto& c : o.components_)
      if (!c->destroyed_) {
        DestroyComponent(*c);
        if (emptied != before) {
          here = false;
          break;
        }
      }
  destroying_ = frame.outer;
  return here;
}

// The frame lists keep only live components; a pass over them is needed only after a component
// that is in them was destroyed.
void Engine::DropFromFrameLists() {
  // When a scene is emptied, often every entry of a list has gone: then the list is cleared
  // without a look at each.
  auto drop = [](std::vector<Component*>& list, size_t& gone, Pass& pass) {
    if (gone == 0) return;
    if (std::exchange(gone, 0) >= list.size()) {
      list.clear();
      pass = {};
    } else if (pass.end == 0) {
      std::erase_if(list, [](Component* c) { return c->destroyed_; });
    } else {
      // A pass over the list is under way (a hook of it emptied a scene): it goes on from the
      // same place among the entries that are left.
      size_t kept = 0, at = 0, end = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->destroyed_) continue;
        at += i < pass.at ? 1 : 0;
        end += i < pass.end ? 1 : 0;
        list[kept++] = list[i];
      }
      list.resize(kept);
      pass = {at, end};
    }
  };
  drop(updaters_, goneUpdaters_, updating_);
  drop(lateUpdaters_, goneLateUpdaters_, lateUpdating_);
  drop(tickers_, goneTickers_, ticking_);
}

// Before destroyed components are freed: the start queues keep raw pointers.
void Engine::ForgetDestroyedStarts() {
  if (goneStarts_ == 0) return;
  if (starting_.empty() && goneStarts_ >= startQueue_.size()) {
    startQueue_.clear();
  } else {
    std::erase_if(startQueue_, [](Component* c) { return c->destroyed_; });
    for (Component*& c : starting_)
      if (c && c->destroyed_) c = nullptr;
  }
  goneStarts_ = 0;
}

void Engine::DestroyPending() {
  if (destroyQueue_.empty() && componentDestroyQueue_.empty()) return;
  // The queues are gone through in place, in the order they were filled, with what the hooks add
  // to them on the way: a hook that loads a scene at once takes the old scene's entries out.
  componentDestroyQueueAt_ = 0;
  while (componentDestroyQueueAt_ < componentDestroyQueue_.size()) {
    Component* c = componentDestroyQueue_[componentDestroyQueueAt_++];
    if (c->destroyed_) continue;
    SceneObject* owner = c->owner_;
    const uint64_t& emptied = EmptiedCount(*owner);
    const uint64_t before = emptied;
    DestroyComponent(*c);
    if (emptied == before) swept_.push_back(owner);
  }
  componentDestroyQueue_.clear();
  componentDestroyQueueAt_ = 0;
  // Objects are freed only at the end (or with their scene, which takes them out of the queue), so
  // each is still there; one destroyed with an ancestor earlier in the list is not destroyed twice.
  destroyQueueAt_ = 0;
  while (destroyQueueAt_ < destroyQueue_.size())
    if (SceneObject* o = destroyQueue_[destroyQueueAt_++]; !o->destroyed_) DestroyNow(o, true);
  destroyQueue_.clear();
  destroyQueueAt_ = 0;
  // Components are about to be freed: drop them from the frame lists and start queues first.
  DropFromFrameLists();
  ForgetDestroyedStarts();
  // Free what is gone: the objects destroyed, and the destroyed components of the others.
  for (SceneObject* o : swept_) {
    if (o->destroyed_) continue;
    auto& comps = o->components_;
    comps.erase_if([](auto& c) { return c->destroyed_; });
    o->kinds_ = 0;
    for (auto& c : comps) o->kinds_ |= c->KindBits();
  }
  swept_.clear();
  std::vector<SceneObject*> freed;
  freed.swap(freed_);
  ++freeEpoch_;
  for (SceneObject* o : freed) {
    auto& objs = SceneOf(*o).objects_;
    const size_t at = o->sceneIndex_;
    if (at >= objs.size() || objs[at].get() != o) continue;
    // The last object takes its place: the order of the scene's list means nothing.
    std::unique_ptr<SceneObject> gone = std::move(objs[at]);
    if (at + 1 < objs.size()) {
      objs[at] = std::move(objs.back());
      objs[at]->sceneIndex_ = static_cast<uint32_t>(at);
    }
    objs.pop_back();
  }
}

void Engine::DestroyAllObjectsOf(Scene& s) {
  if (s.destroyHooks_ == 0 && scheduler_.OwnsNone() && EmptyQuietly(s)) return;
  // Freed here with their scene, not at the end of the frame: what this adds to the frame's
  // list goes again, as do any of the scene's objects already in it.
  const std::vector<SceneObject*> roots(s.roots_);
  // Whole-scene walks do not nest: a hook that empties a scene at once (a scene load) is run by
  // a walk of the kept scene's objects or by none.
  auto* const outer = emptying_;
  const size_t outerVisited = emptyingVisited_;
  emptying_ = &s.objects_;
  emptyingVisited_ = 0;
  FinishDestroysUnderWay(s);
  for (size_t k = 0; k < roots.size(); ++k) {
    PrefetchAhead(roots, k);
    if (SceneObject* r = roots[k]; !r->destroyed_) DestroyNow(r, false);
  }
  emptying_ = outer;
  emptyingVisited_ = outerVisited;
  ForgetQueuedOf(s);
  DropFromFrameLists();
  ForgetDestroyedStarts();
  ++freeEpoch_;
  CountEmptied(s);
  auto& objs = s.objects_;
  for (size_t k = objs.size(); k-- > 0;) {
    if (k >= kObjectAhead) PrefetchObject(objs[k - kObjectAhead].get(), sizeof(SceneObject));
    if (k >= kComponentAhead) PrefetchFirstComponent(objs[k - kComponentAhead].get());
    objs[k].reset();
  }
  objs.clear();
  s.roots_.clear();
  s.destroyHooks_ = 0;
}

// A hook that empties a scene at once may run while some of its objects are being destroyed (the
// end-of-frame destroy, or a walk of the kept scene): those destroys are finished first, innermost
// first, with the children and components they had still to go through, so that everything of
// the scene says goodbye once. The destroys themselves then stop where they are.
void Engine::FinishDestroysUnderWay(const Scene& s) {
  const bool keptScene = &s == kept_.get();
  for (const Destroying* d = destroying_; d; d = d->outer) {
    if (d->object->persistent_ != keptScene) continue;
    // The children it has been through are destroyed already (and not yet freed).
    for (size_t k = 0; k < d->children->size(); ++k)
      if (SceneObject* c = (*d->children)[k]; !c->destroyed_) DestroyNow(c, false);
    for (auto& c : d->object->components_)
      if (!c->destroyed_) DestroyComponent(*c);
  }
}

// Before a scene's objects are freed: the lists that hold raw pointers to objects and components
// lose the scene's entries, in one pass over each, keeping the order of the others. What the
// end-of-frame destroy has been through already is dropped with them; it goes on from the start.
void Engine::ForgetQueuedOf(const Scene& s) {
  const bool keptScene = &s == kept_.get();
  auto inScene = [keptScene](const SceneObject* o) { return o->persistent_ == keptScene; };
  auto forget = [](auto& list, size_t from, auto gone) {
    size_t kept = 0;
    for (size_t i = from; i < list.size(); ++i)
      if (!gone(list[i])) list[kept++] = list[i];
    list.resize(kept);
  };
  if (!destroyQueue_.empty()) forget(destroyQueue_, destroyQueueAt_, inScene);
  destroyQueueAt_ = 0;
  if (!componentDestroyQueue_.empty())
    forget(componentDestroyQueue_, componentDestroyQueueAt_, [&](const Component* c) { return inScene(c->owner_); });
  componentDestroyQueueAt_ = 0;
  if (!freed_.empty()) std::erase_if(freed_, inScene);
  if (!swept_.empty()) std::erase_if(swept_, inScene);
  // A build open meanwhile: what it made in the scene is not to be woken.
  if (!awakePending_.empty()) std::erase_if(awakePending_, inScene);
  if (!awakePendingComponents_.empty())
    std::erase_if(awakePendingComponents_, [&](const Component* c) { return inScene(c->owner_); });
  if (lastPendingOwner_ && inScene(lastPendingOwner_)) lastPendingOwner_ = nullptr;
}

// A scene none of whose components has a hook to call as it goes (no OnDisable, no OnDestroy, no
// routine) can be emptied in one pass over its objects in the order they lie in, freeing each as
// it comes: nothing runs meanwhile that could tell in which order they went. Only when what
// points at its components can be let go of without reading them: the other scene holds no
// object, so that every component in the frame lists and start queues is this scene's.
bool Engine::EmptyQuietly(Scene& s) {
  Scene& other = &s == active_.get() ? *kept_ : *active_;
  if (!other.objects_.empty() || !freed_.empty() || !swept_.empty() || destroying_) return false;
  updaters_.clear();
  lateUpdaters_.clear();
  tickers_.clear();
  goneUpdaters_ = goneLateUpdaters_ = goneTickers_ = 0;
  updating_ = lateUpdating_ = ticking_ = {};
  // What waits to be destroyed or woken is all this scene's too.
  destroyQueue_.clear();
  componentDestroyQueue_.clear();
  destroyQueueAt_ = componentDestroyQueueAt_ = 0;
  awakePending_.clear();
  awakePendingComponents_.clear();
  lastPendingOwner_ = nullptr;
  startQueue_.clear();
  // A Start that emptied the scene: the rest of its batch is skipped.
  std::fill(starting_.begin(), starting_.end(), nullptr);
  goneStarts_ = 0;
  ++freeEpoch_;
  CountEmptied(s);
  auto& objs = s.objects_;
  for (size_t k = 0; k < objs.size(); ++k) {
    // Far ahead: this pass does little with each object, so the memory has to come well before.
    if (k + 128 < objs.size()) PrefetchObject(objs[k + 128].get(), sizeof(SceneObject));
    if (k + 96 < objs.size()) PrefetchFirstComponent(objs[k + 96].get());
    objs[k].reset();
  }
  objs.clear();
  s.roots_.clear();
  s.destroyHooks_ = 0;
  return true;
}

// ---- scenes ----

void Engine::RegisterScene(std::string name, SceneBuilder builder) { sceneBuilders_[std::move(name)] = std::move(builder); }

std::vector<std::string> Engine::SceneNames() const {
  std::vector<std::string> names;
  for (const auto& [name, builder] : sceneBuilders_) names.push_back(name);
  return names;
}

void Engine::LoadScene(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not a registered scene");
    return;
  }
  pendingScene_ = std::string(name);
  pendingOp_.reset();
}

std::shared_ptr<LoadOperation> Engine::LoadSceneAsync(std::string_view name) {
  auto op = std::make_shared<LoadOperation>();
  op->scene = std::string(name);
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not a registered scene");
    op->isDone = true;
    return op;
  }
  pendingScene_ = std::string(name);
  pendingOp_ = op;
  pendingAsyncFrames_ = 1;  // loads over one frame in the background, then replaces the scene
  return op;
}

const std::string& Engine::ActiveSceneName() const { return active_->name(); }

void Engine::AddSceneLoadedListener(Component* owner, std::function<void(const std::string&)> fn) {
  sceneListeners_.push_back({Ref<Component>(owner), std::move(fn)});
}

void Engine::LoadSceneNow(std::string_view name) {
  if (!HasScene(name)) {
    Log::Error("Scene '" + std::string(name) + "' couldn't be loaded because it is not a registered scene");
    return;
  }
  pendingScene_ = std::string(name);
  pendingOp_.reset();
  CarryOutSceneLoad();
}

void Engine::CarryOutSceneLoad() {
  if (pendingScene_.empty()) return;
  if (pendingOp_ && pendingAsyncFrames_ > 0) {
    --pendingAsyncFrames_;
    pendingOp_->progress = 0.9f;
    return;
  }
  std::string name = std::move(pendingScene_);
  pendingScene_.clear();
  auto op = std::move(pendingOp_);
  sceneUnseen_ = true;
  DestroyAllObjectsOf(*active_);
  // The new scene takes over the emptied lists of the old one, and with them their room.
  auto next = std::make_unique<Scene>(name);
  next->objects_.swap(active_->objects_);
  next->roots_.swap(active_->roots_);
  active_ = std::move(next);
  auto builder = sceneBuilders_.find(name)->second;
  BeginBuild();
  builder(*this);
  EndBuild();
  if (op) {
    op->progress = 1;
    op->isDone = true;
  }
  std::erase_if(sceneListeners_, [](const SceneListener& l) { return !l.owner; });
  auto listeners = sceneListeners_;
  for (auto& l : listeners)
    if (l.owner) l.fn(name);
}

// ---- repeating callbacks ----

void Engine::AddInvoke(Component* owner, std::string method, float delay, float period) {
  invokes_.push_back({Ref<Component>(owner), owner, std::move(method), time.time + delay, period, false});
}

void Engine::CancelInvoke(const Component* owner, std::string_view method) {
  for (auto& i : invokes_)
    if (i.ownerRaw == owner && (method.empty() || i.method == method)) i.cancelled = true;
}

bool Engine::IsInvoking(const Component* owner, std::string_view method) const {
  for (auto& i : invokes_)
    if (!i.cancelled && i.ownerRaw == owner && i.method == method && i.owner) return true;
  return false;
}

void Engine::RunInvokes() {
  size_t n = invokes_.size();
  for (size_t k = 0; k < n; ++k) {
    // Index access: a callback may add invokes (the vector may grow).
    if (invokes_[k].cancelled) continue;
    Component* c = invokes_[k].owner.get();
    if (!c) {
      invokes_[k].cancelled = true;
      continue;
    }
    if (!c->gameObject().ActiveInHierarchy()) continue;
    int guard = 0;
    while (!invokes_[k].cancelled && time.time >= invokes_[k].nextTime && guard++ < 8) {
      std::string method = invokes_[k].method;
      if (invokes_[k].period > 0) invokes_[k].nextTime += invokes_[k].period;
      else invokes_[k].cancelled = true;
      ++invoked_;
      if (c->Calls()) c->Calls()->Invoke(*c, method, {});
      c = invokes_[k].owner.get();
      if (!c) break;
    }
  }
  std::erase_if(invokes_, [](const InvokeEntry& i) { return i.cancelled; });
}

// ---- the frame ----

void Engine::WaitForArt() {
  std::vector<PlatformEvent> events;
  platform_.PollEvents(events);
  // Input is for a scene the player can see: what comes meanwhile is dropped, but a quit is not.
  for (const PlatformEvent& e : events)
    if (e.type == PlatformEvent::Type::Quit) Quit();
  injected_.clear();
  screen.width = platform_.ScreenWidth();
  screen.height = platform_.ScreenHeight();
  screen.density = platform_.Density();
  if (!drawEnabled) return;
  Phase(FramePhase::DrawBegin);
  renderer_->LayoutCanvases();
  DrawList list = renderer_->Build();
  if (platform_.PrepareFrame(list)) {
    waitingForArt_ = false;
    platform_.Present(list);
    presented_ = shownIsLast_ = true;
    ++presents_;
    renderer_->SetLast(std::move(list));
  }
  Phase(FramePhase::DrawEnd);
}

void Engine::Frame(float dt) {
  CurrentEngine() = this;
  // The preferences store keeps time by the frames: what was written and not saved at once reaches
  // its file soon after, also while a frame waits for its pictures.
  Prefs::Advance(dt);
  if (waitingForArt_) {
    Phase(FramePhase::Begin);
    presented_ = false;
    WaitForArt();
    Phase(FramePhase::End);
    if (drawEnabled) return;
    waitingForArt_ = false;  // hidden: nothing is shown, so there is nothing to wait for
  }
  Phase(FramePhase::Begin);
  inFrame_ = true;
  time.deltaTime = dt;
  time.time += dt;
  ++time.frameCount;
  scheduler_.now = time.time;
  scheduler_.frame = time.frameCount;
  screen.width = platform_.ScreenWidth();
  screen.height = platform_.ScreenHeight();
  screen.density = platform_.Density();

  const uint64_t resumedBefore = scheduler_.resumed(), invokedBefore = invoked_;
  bool ran = !pendingScene_.empty() || !startQueue_.empty();
  CarryOutSceneLoad();                       // 1
  renderer_->LayoutCanvases();               // UI placed before the first-frame hooks read it
  RunStarts();                               // 2
  std::vector<PlatformEvent> events;         // 3
  platform_.PollEvents(events);
  events.insert(events.end(), injected_.begin(), injected_.end());
  injected_.clear();
  renderer_->LayoutCanvases();
  ran = ran || !events.empty() || !startQueue_.empty();
  events_->Process(events);
  RunStarts();
  // The passes keep their place in the engine: a hook that loads a scene at once moves it.
  for (updating_ = {0, updaters_.size()}; updating_.at < updating_.end;) {  // 4
    const size_t i = updating_.at++;
    if (i + kPrefetchAhead < updating_.end) Prefetch(updaters_[i + kPrefetchAhead]);
    Component* c = updaters_[i];
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->ownerActive_) c->Update();
  }
  updating_ = {};
  scheduler_.ResumeUpdate();                 // 5
  RunInvokes();
  for (lateUpdating_ = {0, lateUpdaters_.size()}; lateUpdating_.at < lateUpdating_.end;) {  // 6
    const size_t i = lateUpdating_.at++;
    if (i + kPrefetchAhead < lateUpdating_.end) Prefetch(lateUpdaters_[i + kPrefetchAhead]);
    Component* c = lateUpdaters_[i];
    if (c->started_ && c->enabled_ && !c->destroyed_ && c->ownerActive_) c->LateUpdate();
  }
  lateUpdating_ = {};
  for (ticking_ = {0, tickers_.size()}; ticking_.at < ticking_.end;) {  // 7
    const size_t i = ticking_.at++;
    if (i + kPrefetchAhead < ticking_.end) Prefetch(tickers_[i + kPrefetchAhead]);
    Component* c = tickers_[i];
    if (c->enabled_ && !c->destroyed_ && c->ownerActive_) c->EngineTick(dt);
  }
  ticking_ = {};
  presented_ = false;
  if (drawEnabled) {                         // 8
    Phase(FramePhase::DrawBegin);
    renderer_->LayoutCanvases();
    DrawList list = renderer_->Build();
    if (sceneUnseen_ && !platform_.PrepareFrame(list)) {
      waitingForArt_ = true;
    } else if (shownIsLast_ && DrawsTheSame(list, renderer_->last()) && !platform_.NeedsRedraw()) {
      ++unchanged_;                          // what is on screen is this frame already
    } else {
      platform_.Present(list);
      presented_ = true;
      ++presents_;
    }
    shownIsLast_ = !waitingForArt_;
    sceneUnseen_ = false;
    renderer_->SetLast(std::move(list));
    Phase(FramePhase::DrawEnd);
  } else {
    shownIsLast_ = false;
  }
  scheduler_.ResumeEndOfFrame();             // 9
  ran = ran || !destroyQueue_.empty() || !componentDestroyQueue_.empty();
  DestroyPending();                          // 10
  if (ran || presented_ || scheduler_.resumed() != resumedBefore || invoked_ != invokedBefore) activeFrame_ = time.frameCount;
  inFrame_ = false;
  Phase(FramePhase::End);
}

void Engine::RunFrames(int n, float dt) {
  for (int i = 0; i < n && !quitRequested_; ++i) Frame(dt);
}

void Engine::SetMultiTouch(bool enabled) {
  input.multiTouchEnabled = enabled;
  platform_.SetMultiTouch(enabled);
}

void Engine::SetSleepTimeout(int value) {
  screen.sleepTimeout = value;
  platform_.SetSleepTimeout(value);
}

bool Engine::OpenUrl(const std::string& url) { return platform_.OpenUrl(url); }

void Engine::SendApplicationPause(bool paused) {
  std::vector<Ref<Component>> all;
  ForEachObject([&](SceneObject& o) {
    if (o.activeInHierarchy_)
      for (auto& c : o.components_)
        if (c->awoken_ && !c->destroyed_) all.emplace_back(c.get());
  });
  for (auto& r : all)
    if (Component* c = r.get()) c->OnApplicationPause(paused);
  // A paused application may be ended without another word (a phone reclaims it, a browser drops
  // the page): everything written so far goes to disk now.
  if (paused) Prefs::Save();
}

void Engine::Shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  std::vector<Ref<Component>> all;
  ForEachObject([&](SceneObject& o) {
    for (auto& c : o.components_)
      if (c->awoken_ && !c->destroyed_) all.emplace_back(c.get());
  });
  for (auto& r : all)
    if (Component* c = r.get()) c->OnApplicationQuit();
}

}  // namespace engine
