// The engine: owns the scenes and every service the game's components use (time, screen, input,
// routines, physics, drawing, animation, audio, resources), and runs one frame in a fixed order.
#pragma once
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math.h"
#include "engine/core/platform.h"
#include "engine/routine/scheduler.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace engine {

class Platform;
class EventSystem;
class Physics2D;
class Renderer;
class Resources;
class AudioSystem;

struct Time {
  float deltaTime = 0;
  double time = 0;
  uint64_t frameCount = 0;
  float timeScale = 1;
};

struct Screen {
  int width = 1280;
  int height = 720;
  float density = 1;  // pixels per density-independent pixel (Platform::Density)
  int sleepTimeout = -2;  // the system's own setting; -1 is "never sleep"
  static constexpr int kNeverSleep = -1;
};

enum class KeyCode { None = 0, Escape = 27, F11 = 292 };

// Key and pointer state as of this frame, filled by the event system from the platform's events.
struct InputState {
  std::set<KeyCode> keysDown;  // went down this frame
  std::set<KeyCode> keysHeld;
  bool pointerDown = false;    // went down this frame
  bool pointerHeld = false;
  bool pointerUp = false;      // released this frame
  Vec2 pointerPosition;        // screen pixels, origin lower-left
  bool multiTouchEnabled = true;
  bool GetKeyDown(KeyCode k) const { return keysDown.count(k) != 0; }
  bool GetKey(KeyCode k) const { return keysHeld.count(k) != 0; }
};

struct InvokeEntry {
  Ref<Component> owner;
  Component* ownerRaw = nullptr;
  std::string method;
  double nextTime = 0;
  float period = 0;  // 0: once
  bool cancelled = false;
};

class Engine {
 public:
  explicit Engine(Platform& platform);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The engine that is running now. Static services of the game (the sound manager's instance
  // lookup, the host bridge) reach the scene through it.
  static Engine* Current();
  // Makes this the current engine again, after another one was made for a while (a scratch scene
  // laid out to learn its sizes).
  void MakeCurrent();

  // Objects.
  SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);
  SceneObject& CreateUIObject(std::string name, SceneObject* parent = nullptr);
  // Creates a copy of a resource template; nullptr (and one error line) when there is none.
  SceneObject* Instantiate(std::string_view templatePath, SceneObject* parent = nullptr);
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  void DontDestroyOnLoad(SceneObject* object);
  // Finds an active object by name, or by path of names ("Canvas/BlockAll").
  SceneObject* Find(std::string_view nameOrPath) const;
  SceneObject* FindWithTag(std::string_view tag) const;
  // The first active object with a component that answers the message, so that a caller can reach
  // a component it does not know the type of.
  SceneObject* FindReceiver(std::string_view method) const;
  std::vector<SceneObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindComponent() const {
    T* found = nullptr;
    ForEachObject([&](SceneObject& o) {
      if (!found && o.ActiveInHierarchy() && !o.destroyPending())
        if (T* t = o.GetComponent<T>()) found = t;
    });
    return found;
  }
  template <class T>
  std::vector<T*> FindComponents() const {
    std::vector<T*> out;
    ForEachObject([&](SceneObject& o) {
      if (o.ActiveInHierarchy())
        for (T* t : o.GetComponents<T>()) out.push_back(t);
    });
    return out;
  }
  // Every object in hierarchy order: the active scene's roots, then the kept ones.
  void ForEachObject(const std::function<void(SceneObject&)>& fn) const;
  std::vector<SceneObject*> Roots() const;
  // The roots without copying them: the active scene's, then the kept ones.
  template <class Fn>
  void ForEachRoot(Fn&& fn) const {
    for (const std::vector<SceneObject*>* roots : {&active_->roots(), &kept_->roots()})
      for (size_t i = 0, n = roots->size(); i < n; ++i) {
        if (i + kPrefetchAhead < n) Prefetch((*roots)[i + kPrefetchAhead]);
        fn(*(*roots)[i]);
      }
  }
  // Walks over many objects ask for the ones a few steps ahead: where a scene outgrows the
  // caches, that hides most of the wait for memory.
  static constexpr size_t kPrefetchAhead = 8;
  static void Prefetch(const void* p) {
    __builtin_prefetch(p);
    __builtin_prefetch(static_cast<const char*>(p) + 48);
  }
  size_t ObjectCount() const;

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

  // Scenes.
  void RegisterScene(std::string name, SceneBuilder builder);
  bool HasScene(std::string_view name) const { return sceneBuilders_.count(std::string(name)) != 0; }
  std::vector<std::string> SceneNames() const;  // in the order of their names
  void LoadScene(std::string_view name);                 // at the start of the next frame
  std::shared_ptr<LoadOperation> LoadSceneAsync(std::string_view name);
  const std::string& ActiveSceneName() const;
  void AddSceneLoadedListener(Component* owner, std::function<void(const std::string&)> fn);
  // Loads a scene at once (outside a frame): for tests and for the first scene.
  void LoadSceneNow(std::string_view name);

  // One frame of dt seconds. The first frame of a new scene is shown only once the platform has
  // its pictures ready: until then each call only keeps the window answering (events, the quit
  // request) and time stands still, while the platform keeps showing the frame before.
  void Frame(float dt);
  bool WaitingForArt() const { return waitingForArt_; }
  // Whether the last frame was presented: a frame that draws exactly what is on screen already is
  // not (see engine/render/redraw.h), and neither is one while drawing is off.
  bool Presented() const { return presented_; }
  uint64_t FramesPresented() const { return presents_; }
  uint64_t FramesUnchanged() const { return unchanged_; }
  // The game time at which a frame next has something to do: `time.time` when the next one has
  // (something moves, a routine waits for a frame, a scene is being loaded, the platform has a
  // frame to finish), the next timed routine or repeating call, or infinity when only input can
  // change anything. A loop with a real clock sleeps until then or until input comes; running
  // frames meanwhile would change nothing.
  // `busy`, when given, is set to the component whose hooks have work now, if that is why.
  double NextFrameTime(const Component** busy = nullptr) const;
  // Told when each frame's drawing begins and ends (the frame-time log measures the parts).
  enum class FramePhase { Begin, DrawBegin, DrawEnd, End };
  std::function<void(FramePhase)> framePhaseHook;
  void RunFrames(int n, float dt);

  // Input made by the game itself (the autoplayer), handled with the platform's events of the next
  // frame, through the same event system.
  void InjectEvent(const PlatformEvent& e) { injected_.push_back(e); }

  // Device settings the game changes.
  void SetMultiTouch(bool enabled);
  void SetSleepTimeout(int value);
  bool OpenUrl(const std::string& url);

  // Application events.
  // OnApplicationPause on every awake component of an active object; a pause then saves the
  // preferences store, as the application may be ended without another word while paused.
  void SendApplicationPause(bool paused);
  void Quit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // The game met something it cannot go on with as asked (content that cannot be read). A player
  // is told and the game carries on elsewhere; a headless run stops and exits with an error.
  void ReportFailure(std::string what) {
    if (failure_.empty()) failure_ = std::move(what);
  }
  const std::string& failure() const { return failure_; }
  void Shutdown();  // the quit hooks, once

  // Off while the window is hidden: frames still run (events, routines) but nothing is drawn.
  bool drawEnabled = true;

  // Services.
  Time time;
  Screen screen;
  InputState input;
  Scheduler& scheduler() { return scheduler_; }
  Platform& platform() { return platform_; }
  EventSystem& events() { return *events_; }
  Physics2D& physics() { return *physics_; }
  Renderer& renderer() { return *renderer_; }
  Resources& resources() { return *resources_; }
  AudioSystem& audio() { return *audio_; }

  // Repeating callbacks.
  void AddInvoke(Component* owner, std::string method, float delay, float period);
  void CancelInvoke(const Component* owner, std::string_view method);  // "" cancels all of the owner
  bool IsInvoking(const Component* owner, std::string_view method) const;

  // Component bookkeeping (called by SceneObject and Component).
  void OnComponentAttached(Component& c);
  void OnActivated(SceneObject& o);
  void OnDeactivated(SceneObject& o);
  void OnComponentEnabled(Component& c, bool enabled);
  void Reparent(SceneObject& o, SceneObject* newParent);
  void MoveTree(SceneObject& root, bool toKept);

 private:
  void Wake(Component& c);
  void CarryOutSceneLoad();
  void WaitForArt();
  void Phase(FramePhase p) {
    if (framePhaseHook) framePhaseHook(p);
  }
  void RunStarts();
  void RunInvokes();
  void DestroyPending();
  void DestroyNow(SceneObject* o, bool detach);
  void DestroyComponent(Component& c);
  bool SayGoodbyeWatched(Component& c);
  bool DestroyPartsWatched(SceneObject& o, const ChildList& children);
  void DropFromFrameLists();
  void ForgetDestroyedStarts();
  void DestroyAllObjectsOf(Scene& s);
  bool EmptyQuietly(Scene& s);
  void ForgetQueuedOf(const Scene& s);
  void FinishDestroysUnderWay(const Scene& s);
  bool SayingGoodbye(const Component& c) const {
    for (const Goodbye* g = goodbye_; g; g = g->outer)
      if (g->component == &c) return true;
    return false;
  }
  // The scene an object belongs to: the kept one or the active one.
  Scene& SceneOf(const SceneObject& o) { return o.persistent_ ? *kept_ : *active_; }
  // A scene emptied at once is counted, so that a destroy under way can tell its objects went.
  void CountEmptied(const Scene& s) { ++emptied_[&s == kept_.get() ? 1 : 0]; }

  Platform& platform_;
  Scheduler scheduler_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<AudioSystem> audio_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  std::map<std::string, SceneBuilder, std::less<>> sceneBuilders_;
  std::string pendingScene_;
  std::shared_ptr<LoadOperation> pendingOp_;
  int pendingAsyncFrames_ = 0;
  struct SceneListener {
    Ref<Component> owner;
    std::function<void(const std::string&)> fn;
  };
  std::vector<SceneListener> sceneListeners_;

  std::vector<PlatformEvent> injected_;
  // The components whose frame hooks run, each list in the order they woke.
  std::vector<Component*> updaters_;
  std::vector<Component*> lateUpdaters_;
  std::vector<Component*> tickers_;
  // Where a frame's pass over one of those lists is (the next entry, and the end it stops at: what
  // wakes meanwhile waits for the next frame). A hook that loads a scene at once drops the old
  // scene's entries from under the pass, and moves its place with them.
  struct Pass {
    size_t at = 0, end = 0;
  };
  Pass updating_, lateUpdating_, ticking_;
  // Destroyed components still in those lists, and in the start queues.
  size_t goneUpdaters_ = 0, goneLateUpdaters_ = 0, goneTickers_ = 0, goneStarts_ = 0;
  std::vector<SceneObject*> freed_;   // destroyed this frame, freed at its end
  // The objects of the scene being emptied, while its walk runs, and how many it has visited.
  const std::vector<std::unique_ptr<SceneObject>>* emptying_ = nullptr;
  size_t emptyingVisited_ = 0;
  std::vector<SceneObject*> swept_;   // live objects that lost a component this frame
  uint64_t freeEpoch_ = 0;            // counts the times objects were freed
  std::vector<Component*> startQueue_;  // woken, waiting for their first frame
  std::vector<Component*> starting_;    // the batch RunStarts is going through
  std::vector<SceneObject*> awakePending_;            // the open build's objects, as made
  std::vector<Component*> awakePendingComponents_;    // and their components, as added
  bool pendingInObjectOrder_ = true;                  // those follow the objects' order
  const SceneObject* lastPendingOwner_ = nullptr;
  std::vector<InvokeEntry> invokes_;
  std::vector<SceneObject*> destroyQueue_;
  std::vector<Component*> componentDestroyQueue_;
  // How far the end-of-frame destroy has gone through those queues. The queues hold raw pointers:
  // a scene emptied at once takes its entries out of them, and the destroy goes on from here.
  size_t destroyQueueAt_ = 0, componentDestroyQueueAt_ = 0;
  // The times each scene was emptied at once: [0] the active one, [1] the kept one. A destroy under
  // way tells by them that its object or component went meanwhile with its scene.
  uint64_t emptied_[2] = {0, 0};
  uint64_t& EmptiedCount(const SceneObject& o) { return emptied_[o.persistent_ ? 1 : 0]; }
  // The objects being destroyed now outside a whole-scene walk, with their children, innermost
  // first (each lives in its destroy's own frame): a scene emptied from one of their hooks
  // finishes them first, so that all still say goodbye.
  struct Destroying {
    SceneObject* object;
    const ChildList* children;
    const Destroying* outer;
  };
  const Destroying* destroying_ = nullptr;
  // The components whose OnDestroy runs now, innermost first, in the same way.
  struct Goodbye {
    const Component* component;
    const Goodbye* outer;
  };
  const Goodbye* goodbye_ = nullptr;
  int buildDepth_ = 0;
  uint32_t openBuild_ = 0;    // the outermost build in progress (0: none); objects made in it wait
  uint32_t buildSerial_ = 0;  // counts the builds
  bool AwakePending(const SceneObject& o) const { return o.buildId_ != 0 && o.buildId_ == openBuild_; }
  bool quitRequested_ = false;
  std::string failure_;
  bool shutDown_ = false;
  bool inFrame_ = false;
  bool sceneUnseen_ = false;    // the active scene has not been shown yet
  bool waitingForArt_ = false;  // its first frame is built and waits for the platform
  // The last frame in which anything ran besides the hooks of every frame (input, a routine, a
  // timed call, a start, a scene load, a destroy, a change drawn): the next frame runs too, for
  // the hooks that look at what it changed.
  uint64_t activeFrame_ = 0;
  uint64_t invoked_ = 0;  // timed calls made
  bool shownIsLast_ = false;  // the renderer's last list is what the screen shows
  bool presented_ = false;
  uint64_t presents_ = 0, unchanged_ = 0;
};

}  // namespace engine
