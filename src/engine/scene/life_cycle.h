// The life of objects and components from creation to freeing: the builds that wake what they made
// together, the frame lists of components with hooks and the start queues, the destroy queues and
// the end-of-frame destroy, and emptying a scene. It owns every list that holds raw pointers into
// the scenes, and keeps them true to what is alive: emptying a scene is one call (EmptyScene)
// that takes the scene's entries out of each of them.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/routine/scheduler.h"
#include "engine/scene/component.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

// How far ahead passes over many objects ask for memory: a large scene is far bigger than the
// caches, and the wait for memory is most of such a pass.
namespace prefetch {
// A frame's pass over a list of components (and over the roots): each entry is some work.
inline constexpr size_t kPassAhead = 8;
// Passes over a whole scene (waking it, destroying it, freeing it): the objects this many steps
// ahead, and their first components a little later, once the object itself has come.
inline constexpr size_t kObjectAhead = 32;
inline constexpr size_t kComponentAhead = 16;
// Freeing a scene none of whose components has a goodbye hook: the pass does little with each
// object, so the memory has to come well before.
inline constexpr size_t kQuietObjectAhead = 128;
inline constexpr size_t kQuietComponentAhead = 96;

inline void Line(const void* p) {
  __builtin_prefetch(p);
  __builtin_prefetch(static_cast<const char*>(p) + 48);
}
}  // namespace prefetch

class LifeCycle {
 public:
  // The scenes are the engine's (a scene load replaces the active one); routines end with their
  // components through the scheduler.
  LifeCycle(Scheduler& scheduler, std::unique_ptr<Scene>& active, std::unique_ptr<Scene>& kept);
  LifeCycle(const LifeCycle&) = delete;
  LifeCycle& operator=(const LifeCycle&) = delete;

  // Building: objects created between BeginBuild and the matching EndBuild are awoken together at
  // the end, as a scene or template is built whole before its components wake.
  void BeginBuild() {
    if (buildDepth_++ == 0) {
      // 0 means no build; past 2^32 builds the count starts again at 1 (an object would have to
      // outlive four billion builds to be taken for one of the open build's).
      if (++buildSerial_ == 0) ++buildSerial_;
      openBuild_ = buildSerial_;
    }
  }
  void EndBuild();
  // A new object: in an open build it waits for the build's end.
  void Created(SceneObject& o) {
    if (buildDepth_ > 0) {
      o.buildId_ = openBuild_;
      awakePending_.push_back(&o);
    }
  }

  // A component added to its object, an object switched on or off, a component enabled or not.
  void Attached(Component& c);
  void Activated(SceneObject& o);
  void Deactivated(SceneObject& o);
  void Enabled(Component& c, bool enabled);

  // The frame's steps: first-frame hooks, each-frame hooks, after-update hooks, engine ticks, and
  // the end-of-frame destroy.
  void RunStarts();
  void RunUpdates();
  void RunLateUpdates();
  void RunTicks(float dt);
  void DestroyPending();

  // Whether first-frame hooks wait to run, and whether anything waits for the end-of-frame destroy.
  bool StartsQueued() const { return !startQueue_.empty(); }
  bool DestroysQueued() const { return !destroyQueue_.empty() || !componentDestroyQueue_.empty(); }
  // The sooner of `next` and the first time (no earlier than `now`) one of the components with
  // frame hooks has something to do; `busy`, when given, is set to one that has something now.
  double NextActiveTime(double now, double next, const Component** busy = nullptr) const;

  // Marked for the end-of-frame destroy.
  void Destroy(SceneObject* object) {
    if (!object || object->destroyPending_) return;
    object->destroyPending_ = true;
    destroyQueue_.push_back(object);
  }
  void Destroy(Component* component) {
    if (!component || component->destroyed_) return;
    componentDestroyQueue_.push_back(component);
  }

  // Destroys every object of the scene at once (their goodbye hooks run, unless none has any) and
  // frees them; every list loses the scene's entries.
  void EmptyScene(Scene& s);

 private:
  // A component list the frame goes through, and where a pass over it is (the next entry, and the
  // end it stops at: what wakes meanwhile waits for the next frame). A hook that loads a scene at
  // once drops the old scene's entries from under the pass, and moves its place with them.
  struct FrameList {
    std::vector<Component*> list;  // in the order they woke
    size_t at = 0, end = 0;
    size_t gone = 0;  // destroyed components still in it
  };
  // The objects being destroyed now outside a whole-scene walk, with their children, innermost
  // first (each lives in its destroy's own frame): a scene emptied from one of their hooks
  // finishes them first, so that all still say goodbye.
  struct Destroying {
    SceneObject* object;
    const ChildList* children;
    const Destroying* outer;
  };
  // The components whose OnDestroy runs now, innermost first, in the same way.
  struct Goodbye {
    const Component* component;
    const Goodbye* outer;
  };

  template <class Hook>
  void RunPass(FrameList& pass, Hook&& hook);
  void Wake(Component& c);
  void DestroyNow(SceneObject* o, bool detach);
  void DestroyComponent(Component& c);
  bool SayGoodbyeWatched(Component& c);
  bool DestroyPartsWatched(SceneObject& o, const ChildList& children);
  void DropFromFrameLists();
  void ForgetDestroyedStarts();
  // Whether the scene can be emptied without a walk: nothing in it says goodbye, and nothing else
  // is alive whose entries the lists would have to keep.
  bool CanEmptyQuietly(const Scene& s) const;
  void SayGoodbyesOf(Scene& s);
  void FinishDestroysUnderWay(const Scene& s);
  // Every list that holds raw pointers into the scenes loses the scene's entries: `all` of them
  // when nothing else is alive (no entry need be read), else by a look at each.
  void ForgetScene(const Scene& s, bool all);
  void FreeObjectsOf(Scene& s, bool quiet);
  bool SayingGoodbye(const Component& c) const {
    for (const Goodbye* g = goodbye_; g; g = g->outer)
      if (g->component == &c) return true;
    return false;
  }
  bool AwakePending(const SceneObject& o) const { return o.buildId_ != 0 && o.buildId_ == openBuild_; }
  // The scene an object belongs to: the kept one or the active one.
  Scene& SceneOf(const SceneObject& o) { return o.persistent_ ? *kept_ : *active_; }
  uint64_t& EmptiedCount(const SceneObject& o) { return emptied_[o.persistent_ ? 1 : 0]; }

  Scheduler& scheduler_;
  std::unique_ptr<Scene>& active_;
  std::unique_ptr<Scene>& kept_;

  // The components whose frame hooks run.
  FrameList updaters_, lateUpdaters_, tickers_;
  std::vector<Component*> startQueue_;  // woken, waiting for their first frame
  std::vector<Component*> starting_;    // the batch RunStarts is going through
  size_t goneStarts_ = 0;               // destroyed components in those two
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // How far the end-of-frame destroy has gone through those queues. The queues hold raw pointers:
  // a scene emptied at once takes its entries out of them, and the destroy goes on from here.
  size_t destroyQueueAt_ = 0, componentDestroyQueueAt_ = 0;
  std::vector<SceneObject*> freed_;  // destroyed this frame, freed at its end
  std::vector<SceneObject*> swept_;  // live objects that lost a component this frame
  std::vector<SceneObject*> awakePending_;          // the open build's objects, as made
  std::vector<Component*> awakePendingComponents_;  // and their components, as added
  bool pendingInObjectOrder_ = true;                // those follow the objects' order
  const SceneObject* lastPendingOwner_ = nullptr;
  int buildDepth_ = 0;
  uint32_t openBuild_ = 0;    // the outermost build in progress (0: none); objects made in it wait
  uint32_t buildSerial_ = 0;  // counts the builds

  uint64_t freeEpoch_ = 0;  // counts the times objects were freed
  // The times each scene was emptied at once: [0] the active one, [1] the kept one. A destroy under
  // way tells by them that its object or component went meanwhile with its scene.
  uint64_t emptied_[2] = {0, 0};
  // The objects of the scene being emptied, while its walk runs, and how many it has visited.
  const std::vector<std::unique_ptr<SceneObject>>* emptying_ = nullptr;
  size_t emptyingVisited_ = 0;
  const Destroying* destroying_ = nullptr;
  const Goodbye* goodbye_ = nullptr;
};

}  // namespace engine
