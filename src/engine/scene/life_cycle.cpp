// The life of objects and components: builds, waking, the frame lists, destroying and freeing.
#include "engine/scene/life_cycle.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {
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
  if (i + prefetch::kObjectAhead < n) PrefetchObject(&*list[i + prefetch::kObjectAhead], objectBytes);
  if (i + prefetch::kComponentAhead < n) PrefetchFirstComponent(&*list[i + prefetch::kComponentAhead]);
}
}  // namespace

LifeCycle::LifeCycle(Scheduler& scheduler, std::unique_ptr<Scene>& active, std::unique_ptr<Scene>& kept)
    : scheduler_(scheduler), active_(active), kept_(kept) {}

// ---- building and waking ----

void LifeCycle::EndBuild() {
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
      if (k + prefetch::kObjectAhead < pendingComponents.size()) __builtin_prefetch(pendingComponents[k + prefetch::kObjectAhead], 1);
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

void LifeCycle::Attached(Component& c) {
  SceneObject& o = c.gameObject();
  if (c.hookMask_ & hook::kDestroyHooks) ++SceneOf(o).destroyHooks_;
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

void LifeCycle::Wake(Component& c) {
  c.awoken_ = true;
  uint32_t m = c.hookMask();
  if (m & hook::kUpdate) updaters_.list.push_back(&c);
  if (m & hook::kLateUpdate) lateUpdaters_.list.push_back(&c);
  if (m & hook::kEngineTick) tickers_.list.push_back(&c);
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

void LifeCycle::Activated(SceneObject& o) {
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

void LifeCycle::Deactivated(SceneObject& o) {
  for (auto& c : o.components_) {
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
    // Routines and their waits end when their object is switched off.
    scheduler_.StopAll(c.get());
  }
}

void LifeCycle::Enabled(Component& c, bool enabled) {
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

void LifeCycle::RunStarts() {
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

// Runs a component's goodbye hooks outside a whole-scene walk. False when one of them loaded a
// scene at once that took the component with the old scene, whose walk has then said the rest of
// its goodbyes and freed it.
bool LifeCycle::SayGoodbyeWatched(Component& c) {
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

void LifeCycle::DestroyComponent(Component& c) {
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
    updaters_.gone += (c.hookMask_ & hook::kUpdate) ? 1 : 0;
    lateUpdaters_.gone += (c.hookMask_ & hook::kLateUpdate) ? 1 : 0;
    tickers_.gone += (c.hookMask_ & hook::kEngineTick) ? 1 : 0;
  }
  goneStarts_ += c.startQueued_ ? 1 : 0;
  scheduler_.StopAll(&c);
  // Its repeating callbacks end with it: their owner reference is empty once it is freed.
}

// `detach`: take the object out of its parent's children or its scene's roots. Children of an
// object being destroyed, and the roots of a scene being emptied, are not taken out one by one:
// their whole list goes at once, which keeps a large scene's teardown linear.
void LifeCycle::DestroyNow(SceneObject* o, bool detach) {
  // Children first, then the object itself.
  o->destroyed_ = true;
  if (emptying_) {
    // A scene being emptied is walked in tree order, which in most scenes is close to the order
    // its objects were made in, and so to their order in memory: ask for the objects that many
    // steps ahead in that order, whose lines the walk will want next.
    const size_t k = emptyingVisited_++;
    if (k + prefetch::kObjectAhead < emptying_->size()) PrefetchObject((*emptying_)[k + prefetch::kObjectAhead].get());
    if (k + prefetch::kComponentAhead < emptying_->size()) PrefetchFirstComponent((*emptying_)[k + prefetch::kComponentAhead].get());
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
bool LifeCycle::DestroyPartsWatched(SceneObject& o, const ChildList& children) {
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
void LifeCycle::DropFromFrameLists() {
  // When a scene is emptied, often every entry of a list has gone: then the list is cleared
  // without a look at each.
  auto drop = [](FrameList& f) {
    if (f.gone == 0) return;
    auto& list = f.list;
    if (std::exchange(f.gone, 0) >= list.size()) {
      list.clear();
      f.at = f.end = 0;
    } else if (f.end == 0) {
      std::erase_if(list, [](Component* c) { return c->destroyed_; });
    } else {
      // A pass over the list is under way (a hook of it emptied a scene): it goes on from the
      // same place among the entries that are left.
      size_t kept = 0, at = 0, end = 0;
      for (size_t i = 0; i < list.size(); ++i) {
        if (list[i]->destroyed_) continue;
        at += i < f.at ? 1 : 0;
        end += i < f.end ? 1 : 0;
        list[kept++] = list[i];
      }
      list.resize(kept);
      f.at = at;
      f.end = end;
    }
  };
  drop(updaters_);
  drop(lateUpdaters_);
  drop(tickers_);
}

// Before destroyed components are freed: the start queues keep raw pointers.
void LifeCycle::ForgetDestroyedStarts() {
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

void LifeCycle::DestroyPending() {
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

// A hook that empties a scene at once may run while some of its objects are being destroyed (the
// end-of-frame destroy, or a walk of the kept scene): those destroys are finished first, innermost
// first, with the children and components they had still to go through, so that everything of
// the scene says goodbye once. The destroys themselves then stop where they are.
void LifeCycle::FinishDestroysUnderWay(const Scene& s) {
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

// The passes keep their place here: a hook that loads a scene at once moves it.
template <class Hook>
void LifeCycle::RunPass(FrameList& f, Hook&& hook) {
  for (f.at = 0, f.end = f.list.size(); f.at < f.end;) {
    const size_t i = f.at++;
    if (i + prefetch::kPassAhead < f.end) prefetch::Line(f.list[i + prefetch::kPassAhead]);
    hook(*f.list[i]);
  }
  f.at = f.end = 0;
}

void LifeCycle::RunUpdates() {
  RunPass(updaters_, [](Component& c) {
    if (c.started_ && c.enabled_ && !c.destroyed_ && c.ownerActive_) c.Update();
  });
}

void LifeCycle::RunLateUpdates() {
  RunPass(lateUpdaters_, [](Component& c) {
    if (c.started_ && c.enabled_ && !c.destroyed_ && c.ownerActive_) c.LateUpdate();
  });
}

void LifeCycle::RunTicks(float dt) {
  RunPass(tickers_, [dt](Component& c) {
    if (c.enabled_ && !c.destroyed_ && c.ownerActive_) c.EngineTick(dt);
  });
}

double LifeCycle::NextActiveTime(double now, double next, const Component** busy) const {
  auto ask = [&](const std::vector<Component*>& list, bool needsStart) {
    for (const Component* c : list) {
      if (next <= now) return;
      if ((needsStart && !c->started_) || !c->enabled_ || c->destroyed_ || !c->ownerActive_) continue;
      next = std::min(next, std::max(now, c->NextActiveTime(now)));
      if (busy && next <= now) *busy = c;
    }
  };
  ask(updaters_.list, true);
  ask(lateUpdaters_.list, true);
  ask(tickers_.list, false);
  return next;
}

// ---- emptying a scene ----

void LifeCycle::EmptyScene(Scene& s) {
  // A scene none of whose components has a hook to call as it goes (no OnDisable, no OnDestroy, no
  // routine) is emptied in one pass over its objects in the order they lie in, freeing each as it
  // comes: nothing runs meanwhile that could tell in which order they went.
  const bool quiet = s.destroyHooks_ == 0 && scheduler_.OwnsNone() && CanEmptyQuietly(s);
  if (!quiet) SayGoodbyesOf(s);
  ForgetScene(s, quiet);
  ++freeEpoch_;
  // Counted, so that a destroy under way can tell its objects went.
  ++emptied_[&s == kept_.get() ? 1 : 0];
  FreeObjectsOf(s, quiet);
}

// Only when what points at its components can be let go of without reading them: the other scene
// holds no object, so that every component in the frame lists and start queues is this scene's.
bool LifeCycle::CanEmptyQuietly(const Scene& s) const {
  const Scene& other = &s == active_.get() ? *kept_ : *active_;
  return other.objects_.empty() && freed_.empty() && swept_.empty() && !destroying_;
}

// The walk that destroys every object of the scene, children first, with their goodbye hooks.
// Freed with their scene, not at the end of the frame: what this adds to the frame's list goes
// again, as do any of the scene's objects already in it.
void LifeCycle::SayGoodbyesOf(Scene& s) {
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
}

// Before a scene's objects are freed. Each list is here once, with what `all` does to it and what
// taking out the scene's entries does, so that no way of emptying a scene misses one. In one pass
// over each, keeping the order of the others; what the end-of-frame destroy has been through
// already is dropped with them, and it goes on from the start.
void LifeCycle::ForgetScene(const Scene& s, bool all) {
  const bool keptScene = &s == kept_.get();
  auto inScene = [keptScene](const SceneObject* o) { return o->persistent_ == keptScene; };
  auto componentInScene = [&](const Component* c) { return inScene(c->owner_); };
  auto forget = [](auto& list, size_t from, auto gone) {
    size_t kept = 0;
    for (size_t i = from; i < list.size(); ++i)
      if (!gone(list[i])) list[kept++] = list[i];
    list.resize(kept);
  };
  if (all) {
    destroyQueue_.clear();
    componentDestroyQueue_.clear();
    freed_.clear();  // empty already, as is swept_ (CanEmptyQuietly)
    swept_.clear();
  } else {
    if (!destroyQueue_.empty()) forget(destroyQueue_, destroyQueueAt_, inScene);
    if (!componentDestroyQueue_.empty()) forget(componentDestroyQueue_, componentDestroyQueueAt_, componentInScene);
    if (!freed_.empty()) std::erase_if(freed_, inScene);
    if (!swept_.empty()) std::erase_if(swept_, inScene);
  }
  destroyQueueAt_ = componentDestroyQueueAt_ = 0;
  // A build open meanwhile: what it made in the scene is not to be woken.
  if (all) {
    awakePending_.clear();
    awakePendingComponents_.clear();
    lastPendingOwner_ = nullptr;
  } else {
    if (!awakePending_.empty()) std::erase_if(awakePending_, inScene);
    if (!awakePendingComponents_.empty()) std::erase_if(awakePendingComponents_, componentInScene);
    if (lastPendingOwner_ && inScene(lastPendingOwner_)) lastPendingOwner_ = nullptr;
  }
  // The frame lists and start queues: the walk marked the scene's components destroyed.
  if (all) {
    for (FrameList* f : {&updaters_, &lateUpdaters_, &tickers_}) {
      f->list.clear();
      f->at = f->end = f->gone = 0;
    }
    startQueue_.clear();
    // A Start that emptied the scene: the rest of its batch is skipped.
    std::fill(starting_.begin(), starting_.end(), nullptr);
    goneStarts_ = 0;
  } else {
    DropFromFrameLists();
    ForgetDestroyedStarts();
  }
}

void LifeCycle::FreeObjectsOf(Scene& s, bool quiet) {
  auto& objs = s.objects_;
  if (quiet) {
    for (size_t k = 0; k < objs.size(); ++k) {
      if (k + prefetch::kQuietObjectAhead < objs.size()) PrefetchObject(objs[k + prefetch::kQuietObjectAhead].get(), sizeof(SceneObject));
      if (k + prefetch::kQuietComponentAhead < objs.size()) PrefetchFirstComponent(objs[k + prefetch::kQuietComponentAhead].get());
      objs[k].reset();
    }
  } else {
    // Last made first: a scene taken apart object by object is freed last-touched first.
    for (size_t k = objs.size(); k-- > 0;) {
      if (k >= prefetch::kObjectAhead) PrefetchObject(objs[k - prefetch::kObjectAhead].get(), sizeof(SceneObject));
      if (k >= prefetch::kComponentAhead) PrefetchFirstComponent(objs[k - prefetch::kComponentAhead].get());
      objs[k].reset();
    }
  }
  objs.clear();
  s.roots_.clear();
  s.destroyHooks_ = 0;
}

}  // namespace engine
