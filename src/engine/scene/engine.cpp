// The engine: its services, objects and lookups, scene loading, repeating callbacks and the frame.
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
#include "engine/resources/late_data.h"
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

Engine::Engine(Platform& platform)
    : platform_(platform),
      events_(std::make_unique<EventSystem>(*this)),
      physics_(std::make_unique<Physics2D>()),
      renderer_(std::make_unique<Renderer>(*this)),
      resources_(std::make_unique<Resources>()),
      audio_(std::make_unique<AudioSystem>(platform.Audio())),
      active_(std::make_unique<Scene>("")),
      kept_(std::make_unique<Scene>("DontDestroyOnLoad")),
      life_(scheduler_, active_, kept_) {
  CurrentEngine() = this;
  screen.width = platform.ScreenWidth();
  screen.height = platform.ScreenHeight();
  screen.density = platform.Density();
}

Engine::~Engine() {
  life_.EmptyScene(*active_);
  life_.EmptyScene(*kept_);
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
  life_.Created(o);
  return o;
}

SceneObject& Engine::CreateUIObject(std::string name, SceneObject* parent) {
  SceneObject& o = CreateObject(std::move(name), parent);
  o.transform().MakeRect();
  o.layer = 5;
  return o;
}

SceneObject* Engine::Instantiate(std::string_view templatePath, SceneObject* parent) {
  const Resources::TemplateBuilder* builder = resources_->FindTemplate(templatePath);
  if (!builder) return nullptr;
  BeginBuild();
  SceneObject* o = (*builder)(*this, parent);
  EndBuild();
  return o;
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
  if (c.KindBits() & kind::kCanvas) renderer_->AddCanvas(&c);
  life_.Attached(c);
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
  life_.EmptyScene(*active_);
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
  // Input is for a scene the player can see: what comes meanwhile is dropped, but a quit is not,
  // and neither is what says how the devices are when the scene shows (a pad plugged in or out, a
  // key or button let go, where the stick is), which the next frame that runs is handed.
  using T = PlatformEvent::Type;
  std::vector<PlatformEvent> kept;
  auto keep = [&](const PlatformEvent& e) {
    if (e.type == T::PadAdded || e.type == T::PadRemoved || e.type == T::PadButtonUp || e.type == T::PadStick || e.type == T::KeyUp)
      kept.push_back(e);
  };
  for (const PlatformEvent& e : injected_) keep(e);
  for (const PlatformEvent& e : events) {
    if (e.type == T::Quit) Quit();
    keep(e);
  }
  injected_ = std::move(kept);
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
  // What the platform has received since the last frame (a room's pictures, the music) is handed
  // to those waiting for it before anything else runs.
  LateData::Deliver();
  time.deltaTime = dt;
  time.time += dt;
  ++time.frameCount;
  scheduler_.now = time.time;
  scheduler_.frame = time.frameCount;
  screen.width = platform_.ScreenWidth();
  screen.height = platform_.ScreenHeight();
  screen.density = platform_.Density();

  // Routines that acted (not those that polled and found nothing) make the next frame one with work.
  const uint64_t actedBefore = scheduler_.resumed() - scheduler_.polls(), invokedBefore = invoked_;
  bool ran = !pendingScene_.empty() || life_.StartsQueued();
  CarryOutSceneLoad();                       // 1
  renderer_->LayoutCanvases();               // UI placed before the first-frame hooks read it
  life_.RunStarts();                         // 2
  std::vector<PlatformEvent> events;         // 3
  platform_.PollEvents(events);
  events.insert(events.end(), injected_.begin(), injected_.end());
  injected_.clear();
  renderer_->LayoutCanvases();
  ran = ran || !events.empty() || life_.StartsQueued();
  events_->Process(events);
  life_.RunStarts();
  life_.RunUpdates();                        // 4
  scheduler_.ResumeUpdate();                 // 5
  RunInvokes();
  life_.RunLateUpdates();                    // 6
  life_.RunTicks(dt);                        // 7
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
  ran = ran || life_.DestroysQueued();
  life_.DestroyPending();                    // 10
  if (ran || presented_ || scheduler_.resumed() - scheduler_.polls() != actedBefore || invoked_ != invokedBefore) activeFrame_ = time.frameCount;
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

void Engine::Vibrate(int milliseconds) { platform_.Vibrate(milliseconds); }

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
