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
#include "engine/scene/life_cycle.h"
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

// The keys the game knows; letters and digits are their lower-case ASCII codes.
enum class KeyCode {
  None = 0, Tab = 9, Enter = 13, Escape = 27, Space = 32,
  Digit1 = 49, Digit2 = 50, Digit3 = 51,
  A = 97, D = 100, H = 104, S = 115, W = 119,
  Up = 273, Down = 274, Right = 275, Left = 276,
  F11 = 292,
};

// What the player used last: the focus cursor shows only while a key or a pad is in use, and the
// help shows the pad's buttons while a pad is.
enum class InputDevice { Pointer, Keyboard, Pad };

// Key and pointer state as of this frame, filled by the event system from the platform's events.
struct InputState {
  // Pads: one is in charge at a time, so that two pads never fight. A button pressed or the stick
  // pushed off centre on another pad puts that pad in charge; until then its events are ignored.
  int activePad = -1;
  std::set<PadButton> padDown;  // went down this frame, on the pad in charge
  std::set<PadButton> padHeld;
  Vec2 stick;                   // the pad in charge's left stick (PlatformEvent::stick)
  bool padLost = false;         // the pad in charge was unplugged this frame
  std::set<int> pads;           // plugged in with a known mapping
  InputDevice lastDevice = InputDevice::Pointer;
  bool GetPadDown(PadButton b) const { return padDown.count(b) != 0; }
  bool GetPad(PadButton b) const { return padHeld.count(b) != 0; }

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
  // At the end of the frame.
  void Destroy(SceneObject* object) { life_.Destroy(object); }
  void Destroy(Component* component) { life_.Destroy(component); }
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
        // Asking for the ones a few steps ahead hides most of the wait for memory.
        if (i + prefetch::kPassAhead < n) prefetch::Line((*roots)[i + prefetch::kPassAhead]);
        fn(*(*roots)[i]);
      }
  }
  size_t ObjectCount() const;

  // Building: objects created between BeginBuild and the matching EndBuild are awoken together at
  // the end, as a scene or template is built whole before its components wake.
  void BeginBuild() { life_.BeginBuild(); }
  void EndBuild() { life_.EndBuild(); }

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
  void Vibrate(int milliseconds);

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
  void OnActivated(SceneObject& o) { life_.Activated(o); }
  void OnDeactivated(SceneObject& o) { life_.Deactivated(o); }
  void OnComponentEnabled(Component& c, bool enabled) { life_.Enabled(c, enabled); }
  void Reparent(SceneObject& o, SceneObject* newParent);
  void MoveTree(SceneObject& root, bool toKept);

 private:
  void CarryOutSceneLoad();
  void WaitForArt();
  void Phase(FramePhase p) {
    if (framePhaseHook) framePhaseHook(p);
  }
  void RunInvokes();
  // The scene an object belongs to: the kept one or the active one.
  Scene& SceneOf(const SceneObject& o) { return o.persistent_ ? *kept_ : *active_; }

  Platform& platform_;
  Scheduler scheduler_;
  std::unique_ptr<EventSystem> events_;
  std::unique_ptr<Physics2D> physics_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<AudioSystem> audio_;

  std::unique_ptr<Scene> active_;
  std::unique_ptr<Scene> kept_;
  // Every object's and component's life, and the lists of them it keeps.
  LifeCycle life_;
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
  std::vector<InvokeEntry> invokes_;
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
