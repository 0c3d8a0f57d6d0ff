// Scene objects: hierarchy, lookups, placement, lifetimes and the order of hooks.
#include <gtest/gtest.h>

#include "support/harness.h"

using namespace engine;

namespace {

// Writes every hook it receives into a shared journal.
struct Journal : Component {
  std::string_view TypeName() const override { return "Journal"; }
  explicit Journal(std::vector<std::string>* out, std::string id = "j") : out_(out), id_(std::move(id)) {}
  void Awake() override { out_->push_back(id_ + ".Awake"); }
  void OnEnable() override { out_->push_back(id_ + ".OnEnable"); }
  void OnDisable() override { out_->push_back(id_ + ".OnDisable"); }
  void Start() override { out_->push_back(id_ + ".Start"); }
  double NextActiveTime(double now) const override { return now; }
  void Update() override { out_->push_back(id_ + ".Update"); }
  void LateUpdate() override { out_->push_back(id_ + ".LateUpdate"); }
  void OnDestroy() override { out_->push_back(id_ + ".OnDestroy"); }
  std::vector<std::string>* out_;
  std::string id_;
};

}  // namespace

TEST(SceneObjectTest, FindsByNamePathAndTagOnlyAmongActiveObjects) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& canvas = e.CreateObject("Canvas");
  SceneObject& block = e.CreateObject("BlockAll", &canvas);
  SceneObject& bg = e.CreateObject("ImageBG", &canvas);
  SceneObject& room = e.CreateObject("Room1", &bg);
  SceneObject& a3 = e.CreateObject("A3", &room);
  a3.tag = "ANCHOR";

  EXPECT_EQ(e.Find("Canvas/BlockAll"), &block);
  EXPECT_EQ(e.Find("ImageBG/Room1/A3"), &a3);  // a path may start below the roots
  EXPECT_EQ(e.Find("/ImageBG/Room1/A3"), nullptr);  // but not when it says it starts at a root
  EXPECT_EQ(e.Find("A3"), &a3);
  EXPECT_EQ(e.FindWithTag("ANCHOR"), &a3);
  EXPECT_EQ(bg.Find("Room1/A3"), &a3);
  EXPECT_EQ(room.Find("A3"), &a3);
  EXPECT_EQ(e.Find("Nope/A3"), nullptr);

  room.SetActive(false);
  EXPECT_FALSE(a3.ActiveInHierarchy());
  EXPECT_TRUE(a3.ActiveSelf());
  EXPECT_EQ(e.Find("A3"), nullptr);
  EXPECT_EQ(e.FindWithTag("ANCHOR"), nullptr);
  EXPECT_EQ(bg.Find("Room1/A3"), &a3);  // a child lookup sees inactive objects
}

TEST(SceneObjectTest, ReparentKeepsWorldPlacementOrLocalOnRequest) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& a = e.CreateObject("A");
  a.transform().SetLocalPosition({2, 3, 0});
  a.transform().SetLocalScale({2, 2, 1});
  a.transform().SetLocalRotation(90);
  SceneObject& b = e.CreateObject("B");
  b.transform().SetLocalPosition({1, 1, 0});

  b.SetParent(&a, true);
  Vec3 p = b.transform().Position();
  EXPECT_NEAR(p.x, 1, 1e-5);
  EXPECT_NEAR(p.y, 1, 1e-5);
  EXPECT_NEAR(b.transform().LossyScale().x, 1, 1e-5);
  EXPECT_NEAR(b.transform().Rotation(), 0, 1e-4);
  // Local (-1,-2) under a parent turned 90° and scaled 2: world = (2,3) + R90 * (-2,-4) = (6, 1).
  b.transform().SetLocalPosition({-1, -2, 0});
  EXPECT_NEAR(b.transform().Position().x, 6, 1e-4);
  EXPECT_NEAR(b.transform().Position().y, 1, 1e-4);

  SceneObject& c = e.CreateObject("C");
  c.transform().SetLocalPosition({5, 5, 0});
  c.SetParent(&a, false);
  EXPECT_EQ(c.transform().LocalPosition(), (Vec3{5, 5, 0}));
  EXPECT_EQ(a.ChildCount(), 2);
  EXPECT_EQ(a.Child(1), &c);
}

TEST(SceneObjectTest, RectTransformAnchorsPivotAndStretch) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& parent = e.CreateUIObject("Panel");
  parent.transform().SetSizeDelta({400, 200});
  SceneObject& child = e.CreateUIObject("Corner", &parent);
  // Anchored to the top-right corner, pivot at its own top-right: sits inside the corner.
  child.transform().SetAnchors({1, 1}, {1, 1});
  child.transform().SetPivot({1, 1});
  child.transform().SetSizeDelta({50, 20});
  child.transform().SetAnchoredPosition({-10, -5});
  EXPECT_EQ(child.transform().LocalPosition(), (Vec3{190, 95, 0}));
  Rect r = child.transform().LocalRect();
  EXPECT_EQ(r, (Rect{-50, -20, 50, 20}));

  // Resizing the parent moves the anchored child with the corner.
  parent.transform().SetSizeDelta({600, 200});
  EXPECT_EQ(child.transform().LocalPosition(), (Vec3{290, 95, 0}));

  SceneObject& fill = e.CreateUIObject("Fill", &parent);
  fill.transform().Stretch(10, 20, 30, 40);
  EXPECT_EQ(fill.transform().RectSize(), (Vec2{560, 140}));
  Rect fr = fill.transform().LocalRect();
  Vec3 lp = fill.transform().LocalPosition();
  EXPECT_FLOAT_EQ(lp.x + fr.x, -300 + 10);  // left edge 10 in from the parent's
  EXPECT_FLOAT_EQ(lp.y + fr.y + fr.h, 100 - 40);  // top edge 40 down from the parent's
  // Setting the local position of a UI object keeps its anchored position consistent.
  child.transform().SetLocalPosition({0, 0, 0});
  EXPECT_EQ(child.transform().AnchoredPosition(), (Vec2{-300, -100}));
}

TEST(SceneObjectTest, HooksRunInFrameOrderAndInactiveObjectsWakeWhenActivated) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& a = e.CreateObject("A");
  a.AddComponent<Journal>(&j, "a");
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  SceneObject& b = e.CreateObject("B");
  b.SetActive(false);
  b.AddComponent<Journal>(&j, "b");
  h.Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  j.clear();
  b.SetActive(true);
  EXPECT_EQ(j, (std::vector<std::string>{"b.Awake", "b.OnEnable"}));
  j.clear();
  h.Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}));
  j.clear();
  // A disabled component gets no updates; enabled again it resumes without a second Start.
  a.GetComponent<Journal>()->SetEnabled(false);
  h.Frames(1);
  a.GetComponent<Journal>()->SetEnabled(true);
  EXPECT_EQ(j, (std::vector<std::string>{"a.OnDisable", "b.Update", "b.LateUpdate", "a.OnEnable"}));
}

TEST(SceneObjectTest, BuiltObjectsWakeTogetherAfterTheBuild) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  e.BeginBuild();
  SceneObject& a = e.CreateObject("A");
  a.AddComponent<Journal>(&j, "a");
  SceneObject& b = e.CreateObject("B", &a);
  b.AddComponent<Journal>(&j, "b");
  EXPECT_TRUE(j.empty());  // nothing wakes while the build is open
  e.EndBuild();
  EXPECT_EQ(j, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST(SceneObjectTest, DestroyTakesEffectAtTheEndOfTheFrameWithChildren) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& a = e.CreateObject("A");
  SceneObject& child = e.CreateObject("Child", &a);
  child.AddComponent<Journal>(&j, "c");
  Ref<SceneObject> ra(&a), rc(&child);
  h.Frames(1);
  j.clear();
  e.Destroy(&a);
  EXPECT_TRUE(ra);  // still there until the frame ends
  h.Frames(1);
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rc);
  EXPECT_EQ(j, (std::vector<std::string>{"c.Update", "c.LateUpdate", "c.OnDisable", "c.OnDestroy"}));
  EXPECT_EQ(e.Find("Child"), nullptr);
  EXPECT_EQ(e.ObjectCount(), 0u);
}

TEST(SceneObjectTest, SceneLoadReplacesTheSceneButKeptObjectsSurvive) {
  std::vector<std::string> loaded;
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("One", [](Engine& en) { en.CreateObject("FromOne"); });
  e.RegisterScene("Two", [](Engine& en) { en.CreateObject("FromTwo"); });
  e.LoadSceneNow("One");
  SceneObject& keeper = e.CreateObject("Keeper");
  e.CreateObject("KeeperChild", &keeper);
  e.DontDestroyOnLoad(&keeper);
  auto& listener = keeper.AddComponent<Journal>(&loaded, "k");
  e.AddSceneLoadedListener(&listener, [&](const std::string& name) { loaded.push_back("loaded " + name); });
  loaded.clear();

  e.LoadScene("Two");
  EXPECT_NE(e.Find("FromOne"), nullptr);  // the load happens at the start of the next frame
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Two");
  EXPECT_EQ(e.Find("FromOne"), nullptr);
  EXPECT_NE(e.Find("FromTwo"), nullptr);
  EXPECT_NE(e.Find("Keeper/KeeperChild"), nullptr);
  EXPECT_EQ(loaded.front(), "loaded Two");

  auto op = e.LoadSceneAsync("One");
  h.Frames(1);
  EXPECT_FALSE(op->isDone);
  h.Frames(1);
  EXPECT_TRUE(op->isDone);
  EXPECT_EQ(e.ActiveSceneName(), "One");

  e.LoadScene("Missing");
  EXPECT_TRUE(h.Logged("Scene 'Missing' couldn't be loaded because it is not a registered scene"));
}

TEST(SceneObjectTest, InstantiateBuildsTemplatesAndReportsMissingOnesOnce) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  e.resources().RegisterTemplate("Items/Room1/Candle", [&](Engine& en, SceneObject* parent) {
    SceneObject& o = en.CreateObject("Candle", parent);
    o.AddComponent<Journal>(&j, "candle");
    en.CreateObject("Flame", &o);
    return &o;
  });
  SceneObject* c = e.Instantiate("Items/Room1/Candle");
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Find("Flame")->parent(), c);
  EXPECT_EQ(j, (std::vector<std::string>{"candle.Awake", "candle.OnEnable"}));
  EXPECT_EQ(e.Instantiate("Items/Room1/Nothing"), nullptr);
  EXPECT_EQ(e.Instantiate("Items/Room1/Nothing"), nullptr);
  EXPECT_EQ(h.log->Count("Missing template 'Items/Room1/Nothing'"), 1);
}

TEST(SceneObjectTest, ResourcesOnDemandAreRegisteredWhenFirstAskedForAndOnlyOnce) {
  test::Harness h;
  Resources& r = h.engine().resources();
  int loads[2] = {0, 0};
  auto group = [&](int n) {
    return [&, n](Resources& into) {
      ++loads[n];
      std::string room = "Room" + std::to_string(n + 1);
      into.RegisterSprite("BG/" + room, std::make_shared<Sprite>());
      for (const char* item : {"Lamp", "Cup"})
        into.RegisterTemplate("Items/" + room + "/" + item, [item](Engine& e, SceneObject* parent) { return &e.CreateObject(item, parent); });
    };
  };
  r.RegisterOnDemand({"BG/Room1", "Items/Room1/"}, group(0));
  r.RegisterOnDemand({"BG/Room2", "Items/Room2/"}, group(1));
  EXPECT_EQ(loads[0] + loads[1], 0) << "nothing is made before it is asked for";
  // Any lookup of one of a group's paths makes that group, and only it, once.
  EXPECT_TRUE(r.HasSprite("BG/Room1"));
  EXPECT_NE(r.LoadSprite("BG/Room1"), nullptr);
  EXPECT_NE(h.engine().Instantiate("Items/Room1/Cup"), nullptr);
  EXPECT_FALSE(r.HasTemplate("Items/Room1/Vase"));
  EXPECT_EQ(loads[0], 1);
  EXPECT_EQ(loads[1], 0);
  // What is registered or taken away by hand replaces what the group gives, whichever comes first.
  r.RemoveTemplate("Items/Room2/Lamp");
  EXPECT_EQ(loads[1], 1);
  EXPECT_FALSE(r.HasTemplate("Items/Room2/Lamp"));
  EXPECT_TRUE(r.HasTemplate("Items/Room2/Cup"));
  // The whole list holds every group.
  r.RegisterOnDemand({"Items/Room3/"}, [&](Resources& into) {
    into.RegisterTemplate("Items/Room3/Box", [](Engine& e, SceneObject* parent) { return &e.CreateObject("Box", parent); });
  });
  std::vector<std::string> paths = r.TemplatePaths();
  EXPECT_EQ(paths, (std::vector<std::string>{"Items/Room1/Cup", "Items/Room1/Lamp", "Items/Room2/Cup", "Items/Room3/Box"}));
  EXPECT_EQ(loads[0], 1);
  EXPECT_EQ(loads[1], 1);
  EXPECT_EQ(h.log->Count("Missing"), 0);
}

TEST(SceneObjectTest, ManyDestroyedInOneFrameGoOnceEachAndTheRestKeepTheirOrder) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& root = e.CreateObject("Root");
  std::vector<SceneObject*> c;
  for (int i = 0; i < 5; ++i) c.push_back(&e.CreateObject("c" + std::to_string(i), &root));
  SceneObject& grandchild = e.CreateObject("g", c[1]);
  grandchild.AddComponent<Journal>(&j, "g");
  c[1]->AddComponent<Journal>(&j, "c1");
  c[3]->AddComponent<Journal>(&j, "c3");
  // Kept from the middle of the scene's objects, and then the rest of the scene replaced.
  SceneObject& keeper = e.CreateObject("Keeper");
  e.CreateObject("Other");
  e.DontDestroyOnLoad(&keeper);
  h.Frames(1);
  j.clear();
  // A child queued before its parent, and the parent twice.
  e.Destroy(&grandchild);
  e.Destroy(c[3]);
  e.Destroy(c[1]);
  e.Destroy(c[1]);
  h.Frames(1);
  std::vector<std::string> destroyed;
  for (const std::string& line : j)
    if (line.ends_with("OnDestroy")) destroyed.push_back(line);
  EXPECT_EQ(destroyed, (std::vector<std::string>{"g.OnDestroy", "c3.OnDestroy", "c1.OnDestroy"}));
  std::vector<std::string> left;
  for (SceneObject* o : root.children()) left.push_back(o->name);
  EXPECT_EQ(left, (std::vector<std::string>{"c0", "c2", "c4"}));
  EXPECT_EQ(e.ObjectCount(), 6u);  // Root, three children, Keeper, Other

  e.RegisterScene("Empty", [](Engine&) {});
  e.LoadSceneNow("Empty");
  EXPECT_EQ(e.ObjectCount(), 1u);
  EXPECT_NE(e.Find("Keeper"), nullptr);
  h.Frames(2);
}

namespace {
// Loads a scene at once from its first-frame hook, freeing everything of the old scene.
struct SceneSwitcher : Component {
  std::string_view TypeName() const override { return "SceneSwitcher"; }
  void Start() override { engine().LoadSceneNow("Next"); }
};
struct Spawner : Component {
  std::string_view TypeName() const override { return "Spawner"; }
  explicit Spawner(std::vector<std::string>* out) : out_(out) {}
  double NextActiveTime(double now) const override { return now; }
  void Update() override {
    if (done_) return;
    done_ = true;
    SceneObject& brief = engine().CreateObject("Brief");
    brief.AddComponent<Journal>(out_, "brief");
    engine().Destroy(&brief);
  }
  std::vector<std::string>* out_;
  bool done_ = false;
};
}  // namespace

TEST(SceneObjectTest, ComponentsFreedBeforeTheirFirstFrameNeverStart) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  // Made during a frame's updates and destroyed in the same frame: gone before its first frame.
  e.CreateObject("Spawner").AddComponent<Spawner>(&j);
  h.Frames(3);
  EXPECT_EQ(std::count(j.begin(), j.end(), "brief.Awake"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "brief.Start"), 0);

  // A first-frame hook empties the scene while others of the same batch wait for theirs.
  e.RegisterScene("Next", [&j](Engine& en) { en.CreateObject("Fresh").AddComponent<Journal>(&j, "fresh"); });
  e.RegisterScene("Old", [&j](Engine& en) {
    en.CreateObject("Switch").AddComponent<SceneSwitcher>();
    for (int i = 0; i < 3; ++i) en.CreateObject("Late").AddComponent<Journal>(&j, "late");
  });
  e.LoadSceneNow("Old");
  j.clear();
  h.Frames(2);
  EXPECT_EQ(e.ActiveSceneName(), "Next");
  EXPECT_EQ(std::count(j.begin(), j.end(), "late.Start"), 0);
  EXPECT_EQ(std::count(j.begin(), j.end(), "fresh.Start"), 1);
}

namespace {
// Counts its frames and first frames, and has no hook to call as it goes.
struct Plain : Component {
  std::string_view TypeName() const override { return "Plain"; }
  explicit Plain(int* updates, int* starts = nullptr) : updates_(updates), starts_(starts) {}
  void Start() override {
    if (starts_) ++*starts_;
  }
  double NextActiveTime(double now) const override { return now; }
  void Update() override { ++*updates_; }
  int* updates_;
  int* starts_;
};
struct PlainSwitcher : Component {
  std::string_view TypeName() const override { return "PlainSwitcher"; }
  void Start() override { engine().LoadSceneNow("Empty"); }
};
}  // namespace

TEST(SceneObjectTest, ScenesWithoutGoodbyeHooksGoWholeAndTheOthersStillSayGoodbye) {
  std::vector<std::string> j;  // outlives the engine, which reports to it when it goes
  int updates = 0, starts = 0;
  {
    test::Harness h;
    Engine& e = h.engine();
    e.RegisterScene("Empty", [](Engine&) {});
    e.RegisterScene("Quiet", [&](Engine& en) {
      for (int i = 0; i < 30; ++i) {
        SceneObject& root = en.CreateObject("Root");
        for (int k = 0; k < 3; ++k) en.CreateObject("Leaf", &root).AddComponent<Plain>(&updates);
      }
    });
    // Emptied by a first-frame hook while the rest of the batch waits for theirs.
    e.RegisterScene("Switching", [&](Engine& en) {
      en.CreateObject("Switch").AddComponent<PlainSwitcher>();
      for (int i = 0; i < 3; ++i) en.CreateObject("Late").AddComponent<Plain>(&updates, &starts);
    });
    // A goodbye hook deep in the tree: the scene goes in tree order, children first.
    e.RegisterScene("Loud", [&](Engine& en) {
      SceneObject& root = en.CreateObject("Root");
      en.CreateObject("Quiet", &root).AddComponent<Plain>(&updates);
      en.CreateObject("Loud", &root).AddComponent<Journal>(&j, "child");
      root.AddComponent<Journal>(&j, "root");
    });

    e.LoadSceneNow("Quiet");
    h.Frames(2);
    EXPECT_EQ(updates, 180);
    Ref<SceneObject> leaf = e.Roots()[0]->Child(0);
    Ref<Component> plain = leaf->GetComponent<Plain>();
    e.LoadSceneNow("Empty");
    EXPECT_FALSE(leaf);
    EXPECT_FALSE(plain);
    EXPECT_EQ(e.ObjectCount(), 0u);
    h.Frames(2);
    EXPECT_EQ(updates, 180);  // what went is neither updated nor started

    e.LoadSceneNow("Switching");
    h.Frames(2);
    EXPECT_EQ(e.ActiveSceneName(), "Empty");
    EXPECT_EQ(starts, 0);
    EXPECT_EQ(updates, 180);

    e.LoadSceneNow("Loud");
    h.Frames(1);
    j.clear();
    e.LoadSceneNow("Empty");
    EXPECT_EQ(j, (std::vector<std::string>{"child.OnDisable", "child.OnDestroy", "root.OnDisable", "root.OnDestroy"}));

    // A hook that went singly, or with its object into the kept scene, is not counted twice: the
    // scene left behind goes whole, and the kept one still says goodbye when the engine goes.
    e.LoadSceneNow("Loud");
    SceneObject* root = e.Find("Root");
    root->RemoveComponent(root->GetComponent<Journal>());
    e.Destroy(e.Find("Root/Loud"));
    h.Frames(1);
    SceneObject& keeper = e.CreateObject("Keeper");
    keeper.AddComponent<Journal>(&j, "keeper");
    e.DontDestroyOnLoad(&keeper);
    e.CreateObject("KeptChild", &keeper).AddComponent<Plain>(&updates);
    h.Frames(1);
    j.clear();
    e.LoadSceneNow("Empty");
    EXPECT_TRUE(j.empty());
    EXPECT_NE(e.Find("Keeper/KeptChild"), nullptr);
  }
  EXPECT_NE(std::find(j.begin(), j.end(), "keeper.OnDestroy"), j.end());
}

namespace {
// Writes its hooks into the journal like Journal, and runs what the test gives it from one of them.
struct Hooked : Journal {
  using Journal::Journal;
  std::function<void()> onUpdate, onDisable, onDestroy;
  void Update() override {
    Journal::Update();
    if (auto fn = std::exchange(onUpdate, nullptr)) fn();
  }
  void OnDisable() override {
    Journal::OnDisable();
    if (auto fn = std::exchange(onDisable, nullptr)) fn();
  }
  void OnDestroy() override {
    Journal::OnDestroy();
    if (auto fn = std::exchange(onDestroy, nullptr)) fn();
  }
};
std::vector<std::string> Goodbyes(const std::vector<std::string>& j) {
  std::vector<std::string> out;
  for (const std::string& line : j)
    if (line.ends_with(".OnDisable") || line.ends_with(".OnDestroy")) out.push_back(line);
  return out;
}
}  // namespace

// Whatever waits to be destroyed at the end of the frame and goes with a scene loaded at once
// goes once, with the scene; the kept scene's queued objects still go at the frame's end.
TEST(SceneObjectTest, ASceneLoadedAtOnceTakesItsQueuedObjectsAndComponentsWithIt) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("Next", [&j](Engine& en) { en.CreateObject("Fresh").AddComponent<Journal>(&j, "fresh"); });
  SceneObject& doomed = e.CreateObject("Doomed");
  doomed.AddComponent<Journal>(&j, "doomed");
  SceneObject& holder = e.CreateObject("Holder");
  Journal& lost = holder.AddComponent<Journal>(&j, "lost");
  SceneObject& keeper = e.CreateObject("Keeper");
  keeper.AddComponent<Journal>(&j, "keeper");
  e.CreateObject("KeptChild", &keeper).AddComponent<Journal>(&j, "keptChild");
  SceneObject& kept2 = e.CreateObject("Kept2");
  Journal& keptPart = kept2.AddComponent<Journal>(&j, "keptPart");
  kept2.AddComponent<Journal>(&j, "kept2");
  e.DontDestroyOnLoad(&keeper);
  e.DontDestroyOnLoad(&kept2);
  Hooked& loader = e.CreateObject("Loader").AddComponent<Hooked>(&j, "loader");
  // Updated after the loader: this frame's pass goes on with it, and stops before what the new
  // scene woke.
  SceneObject& late = e.CreateObject("Late");
  late.AddComponent<Journal>(&j, "late");
  e.DontDestroyOnLoad(&late);
  h.Frames(1);
  Ref<SceneObject> rKeeper(&keeper), rKept2(&kept2);
  Ref<Component> rKeptPart(&keptPart);
  loader.onUpdate = [&] {
    e.Destroy(&doomed);
    e.Destroy(&lost);
    e.Destroy(&keeper);
    e.Destroy(&keptPart);
    e.LoadSceneNow("Next");
  };
  j.clear();
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Next");
  // The old scene said its goodbyes once, as it went; the kept ones theirs at the frame's end.
  EXPECT_EQ(Goodbyes(j), (std::vector<std::string>{"doomed.OnDisable", "doomed.OnDestroy", "lost.OnDisable",
                                                   "lost.OnDestroy", "loader.OnDisable", "loader.OnDestroy",
                                                   "keptPart.OnDisable", "keptPart.OnDestroy", "keptChild.OnDisable",
                                                   "keptChild.OnDestroy", "keeper.OnDisable", "keeper.OnDestroy"}));
  EXPECT_FALSE(rKeeper);
  EXPECT_FALSE(rKeptPart);
  ASSERT_TRUE(rKept2);
  EXPECT_EQ(rKept2->components().size(), 1u);
  EXPECT_EQ(e.ObjectCount(), 3u);  // Fresh, Kept2 and Late
  EXPECT_NE(e.Find("Fresh"), nullptr);
  EXPECT_EQ(std::count(j.begin(), j.end(), "late.Update"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "late.LateUpdate"), 1);
  EXPECT_EQ(std::count(j.begin(), j.end(), "fresh.Update"), 0);
  j.clear();
  h.Frames(2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "fresh.Update"), 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "kept2.Update"), 2);
}

// A goodbye hook run by the end-of-frame destroy that loads a scene at once: the destroy under way
// finishes with the old scene, everything of it says goodbye once, and the kept scene's queued
// objects go after it as they would have.
TEST(SceneObjectTest, AGoodbyeHookThatLoadsASceneAtOnceLeavesTheRestOfTheDestroySound) {
  enum class From { OnDisable, OnDestroy };
  for (From from : {From::OnDisable, From::OnDestroy}) {
    SCOPED_TRACE(static_cast<int>(from));
    std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
    test::Harness h;
    Engine& e = h.engine();
    e.RegisterScene("Next", [&j](Engine& en) { en.CreateObject("Fresh").AddComponent<Journal>(&j, "fresh"); });
    SceneObject& keeper = e.CreateObject("Keeper");
    keeper.AddComponent<Journal>(&j, "keeper");
    e.DontDestroyOnLoad(&keeper);
    // The parent goes with its children, the trigger first; its sibling and the parent's own
    // components are still to go when the scene does.
    SceneObject& parent = e.CreateObject("Parent");
    SceneObject& first = e.CreateObject("First", &parent);
    SceneObject& sibling = e.CreateObject("Sibling", &parent);
    Hooked& trigger = first.AddComponent<Hooked>(&j, "trigger");
    first.AddComponent<Journal>(&j, "after");
    sibling.AddComponent<Journal>(&j, "sibling");
    parent.AddComponent<Journal>(&j, "parent");
    SceneObject& queued = e.CreateObject("Queued");
    queued.AddComponent<Journal>(&j, "queued");
    SceneObject& bystander = e.CreateObject("Bystander");
    Journal& part = bystander.AddComponent<Journal>(&j, "part");
    h.Frames(1);
    Ref<SceneObject> rKeeper(&keeper);
    auto load = [&] { e.LoadSceneNow("Next"); };
    (from == From::OnDisable ? trigger.onDisable : trigger.onDestroy) = load;
    e.Destroy(&part);
    e.Destroy(&parent);
    e.Destroy(&queued);
    e.Destroy(&keeper);
    j.clear();
    h.Frames(1);
    EXPECT_EQ(e.ActiveSceneName(), "Next");
    std::vector<std::string> expected = {"part.OnDisable", "part.OnDestroy"};
    for (const char* line : {"trigger.OnDisable", "trigger.OnDestroy", "after.OnDisable", "after.OnDestroy",
                             "sibling.OnDisable", "sibling.OnDestroy", "parent.OnDisable", "parent.OnDestroy",
                             "queued.OnDisable", "queued.OnDestroy", "keeper.OnDisable", "keeper.OnDestroy"})
      expected.push_back(line);
    EXPECT_EQ(Goodbyes(j), expected);
    EXPECT_FALSE(rKeeper);
    EXPECT_EQ(e.ObjectCount(), 1u);
    j.clear();
    h.Frames(1);
    EXPECT_EQ(j, (std::vector<std::string>{"fresh.Start", "fresh.Update", "fresh.LateUpdate"}));
  }
}

namespace {
// Destroys what it is given on its first frame, then loads a scene at once.
struct PlainLoader : Component {
  std::string_view TypeName() const override { return "PlainLoader"; }
  double NextActiveTime(double now) const override { return now; }
  void Update() override {
    if (!object) return;
    engine().Destroy(std::exchange(object, nullptr));
    engine().Destroy(std::exchange(component, nullptr));
    engine().LoadSceneNow("Empty");
  }
  SceneObject* object = nullptr;
  Component* component = nullptr;
};
}  // namespace

// The same from a scene with no goodbye hooks at all, which goes whole without a walk.
TEST(SceneObjectTest, AQuietSceneLoadedAtOnceTakesItsQueuedObjectsWithIt) {
  int updates = 0;
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("Empty", [](Engine&) {});
  e.RegisterScene("Quiet", [&](Engine& en) {
    // The loader updates first: what comes after it in this frame's pass went with the scene.
    auto& loader = en.CreateObject("Loader").AddComponent<PlainLoader>();
    SceneObject& doomed = en.CreateObject("Doomed");
    en.CreateObject("Child", &doomed).AddComponent<Plain>(&updates);
    loader.object = &doomed;
    loader.component = &en.CreateObject("Holder").AddComponent<Plain>(&updates);
  });
  e.LoadSceneNow("Quiet");
  h.Frames(2);
  EXPECT_EQ(e.ActiveSceneName(), "Empty");
  EXPECT_EQ(e.ObjectCount(), 0u);
  EXPECT_EQ(updates, 0);
}

namespace {
// A routine of a kept object that, at the end of a frame, destroys what it is given and loads a
// scene at once.
struct KeptLoader : Component {
  std::string_view TypeName() const override { return "KeptLoader"; }
  void Start() override { StartRoutine(Run()); }
  Routine Run() {
    co_await EndOfFrame();
    for (SceneObject* o : doomed) engine().Destroy(o);
    engine().LoadSceneNow("Next");
  }
  std::vector<SceneObject*> doomed;
};
}  // namespace

TEST(SceneObjectTest, ARoutineThatLoadsASceneAtOnceStillHasTheKeptObjectsItDestroyedGo) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("Next", [](Engine& en) { en.CreateObject("Fresh"); });
  SceneObject& doomed = e.CreateObject("Doomed");
  doomed.AddComponent<Journal>(&j, "doomed");
  SceneObject& kept = e.CreateObject("Kept");
  kept.AddComponent<Journal>(&j, "kept");
  SceneObject& runner = e.CreateObject("Runner");
  runner.AddComponent<KeptLoader>().doomed = {&doomed, &kept};
  e.DontDestroyOnLoad(&kept);
  e.DontDestroyOnLoad(&runner);
  Ref<SceneObject> rKept(&kept);
  h.Frames(1);
  EXPECT_EQ(e.ActiveSceneName(), "Next");
  EXPECT_EQ(Goodbyes(j), (std::vector<std::string>{"doomed.OnDisable", "doomed.OnDestroy", "kept.OnDisable", "kept.OnDestroy"}));
  EXPECT_FALSE(rKept);
  EXPECT_EQ(e.ObjectCount(), 2u);  // Runner and Fresh
}

// An object put under one of the other scene goes with that scene from then on, its children too:
// under a kept object it outlives the load; a kept one put under the active scene's goes with it,
// saying goodbye, and its old parent no longer lists it.
TEST(SceneObjectTest, ReparentedAcrossScenesGoesWithItsNewParentsScene) {
  std::vector<std::string> j;
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("One", [](Engine&) {});
  e.RegisterScene("Two", [](Engine&) {});
  e.LoadSceneNow("One");
  SceneObject& keeper = e.CreateObject("Keeper");
  SceneObject& keptLeaf = e.CreateObject("KeptLeaf", &keeper);
  keptLeaf.AddComponent<Journal>(&j, "keptLeaf");
  e.DontDestroyOnLoad(&keeper);
  SceneObject& mover = e.CreateObject("Mover");
  e.CreateObject("MoverChild", &mover).AddComponent<Journal>(&j, "moverChild");
  SceneObject& stay = e.CreateObject("Stay");
  h.Frames(1);

  mover.SetParent(&keeper);
  keptLeaf.SetParent(&stay);
  EXPECT_TRUE(mover.persistent());
  EXPECT_TRUE(e.Find("Keeper/Mover/MoverChild")->persistent());
  EXPECT_FALSE(keptLeaf.persistent());
  j.clear();
  e.LoadSceneNow("Two");
  EXPECT_EQ(j, (std::vector<std::string>{"keptLeaf.OnDisable", "keptLeaf.OnDestroy"}));
  ASSERT_NE(e.Find("Keeper/Mover/MoverChild"), nullptr);
  EXPECT_EQ(keeper.ChildCount(), 1);
  EXPECT_EQ(e.Find("KeptLeaf"), nullptr);
  EXPECT_EQ(e.ObjectCount(), 3u);
  j.clear();
  h.Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"moverChild.Update", "moverChild.LateUpdate"}));
  e.LoadSceneNow("One");  // and again: the moved objects are the kept scene's for good
  EXPECT_EQ(e.ObjectCount(), 3u);
}
