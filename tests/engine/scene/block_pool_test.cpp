// The block pool scene objects and components live in, an object's list of components, and how a
// build's objects wait for its end.
#include "engine/scene/block_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>

#include "support/harness.h"

using namespace engine;

namespace {

struct Note : Component {
  std::string_view TypeName() const override { return "Note"; }
  explicit Note(std::vector<std::string>* out, std::string id) : out_(out), id_(std::move(id)) {}
  void Awake() override { out_->push_back(id_ + ".Awake"); }
  ~Note() override { out_->push_back(id_ + ".freed"); }
  std::vector<std::string>* out_;
  std::string id_;
};

// A bigger component, in another size class, with a long string of its own.
struct Payload : Component {
  std::string_view TypeName() const override { return "Payload"; }
  std::string text = std::string(100, 'p');
  double numbers[40] = {};
};

void BuildBig(Engine& e, int count) {
  SceneObject* parent = nullptr;
  for (int i = 0; i < count; ++i) {
    SceneObject& o = e.CreateObject(i % 3 == 0 ? "a name too long to be kept inside the string" : "o",
                                    i % 10 == 0 ? nullptr : parent);
    if (i % 10 == 0) parent = &o;
    o.AddComponent<Payload>();
  }
}

}  // namespace

TEST(BlockPoolTest, BlocksOfEverySizeAreSeparateAndAllComeBack) {
  const block_pool::Stats before = block_pool::GetStats();
  std::map<char*, size_t> blocks;
  for (int round = 0; round < 3; ++round)
    for (size_t size = 1; size <= block_pool::kMaxBlock + 64; size += 7) {
      auto* p = static_cast<char*>(block_pool::Allocate(size));
      ASSERT_EQ(reinterpret_cast<uintptr_t>(p) % alignof(std::max_align_t), 0u) << size;
      std::memset(p, static_cast<int>(size & 0xff), size);
      blocks[p] = size;
    }
  // No two blocks overlap, and each still holds what was written to it.
  char* end = nullptr;
  for (auto& [p, size] : blocks) {
    EXPECT_TRUE(end == nullptr || p >= end);
    end = p + size;
    const char mark = static_cast<char>(size & 0xff);
    EXPECT_TRUE(std::all_of(p, p + size, [mark](char c) { return c == mark; })) << size;
  }
  // Freed in an order unlike the one they were made in.
  std::vector<std::pair<char*, size_t>> order(blocks.begin(), blocks.end());
  std::stable_partition(order.begin(), order.end(), [](auto& b) { return b.second % 2 == 0; });
  for (auto& [p, size] : order) block_pool::Free(p, size);
  EXPECT_EQ(block_pool::GetStats().liveBlocks, before.liveBlocks);
}

TEST(BlockPoolTest, AFreedSceneLeavesItsSlabsForTheNextAndKeptObjectsStayWhole) {
  test::Harness h;
  Engine& e = h.engine();
  e.RegisterScene("Big", [](Engine& en) {
    BuildBig(en, 3000);
    SceneObject& keeper = en.CreateObject("Keeper");
    keeper.AddComponent<Payload>().text = "kept across loads";
    en.CreateObject("KeeperChild", &keeper).AddComponent<Payload>();
  });
  e.RegisterScene("Empty", [](Engine&) {});
  e.LoadSceneNow("Big");
  e.DontDestroyOnLoad(e.Find("Keeper"));
  e.LoadSceneNow("Empty");
  const block_pool::Stats afterFirst = block_pool::GetStats();
  for (int i = 0; i < 3; ++i) {
    e.LoadSceneNow("Big");
    e.LoadSceneNow("Empty");
  }
  const block_pool::Stats afterMore = block_pool::GetStats();
  // Each new scene is laid out in the slabs the old one left: no memory is asked for again.
  EXPECT_EQ(afterMore.slabs, afterFirst.slabs);
  EXPECT_EQ(afterMore.liveBlocks, afterFirst.liveBlocks);
  EXPECT_GT(afterMore.emptySlabs, 0u);

  // The first scene's kept object outlived all of it, whole.
  ASSERT_EQ(e.ObjectCount(), 2u);
  SceneObject* keeper = e.Find("Keeper");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->GetComponent<Payload>()->text, "kept across loads");
  EXPECT_NE(e.Find("Keeper/KeeperChild")->GetComponent<Payload>(), nullptr);
  h.Frames(2);
}

TEST(BlockPoolTest, ComponentsKeepTheirOrderPastTheFirstFewAndWhenSomeGo) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& o = e.CreateObject("Many");
  std::vector<Note*> notes;
  for (int i = 0; i < 7; ++i) notes.push_back(&o.AddComponent<Note>(&j, "n" + std::to_string(i)));
  o.AddComponent<Payload>();
  auto names = [&] {
    std::vector<std::string> out;
    for (auto& c : o.components())
      if (auto* n = dynamic_cast<Note*>(c.get())) out.push_back(n->id_);
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"n0", "n1", "n2", "n3", "n4", "n5", "n6"}));
  EXPECT_EQ(o.GetComponents<Note>().size(), 7u);
  h.Frames(1);
  j.clear();
  o.RemoveComponent(notes[0]);
  o.RemoveComponent(notes[3]);
  o.RemoveComponent(notes[6]);
  EXPECT_EQ(o.GetComponents<Note>().size(), 7u);  // gone at the end of the frame
  h.Frames(1);
  EXPECT_EQ(names(), (std::vector<std::string>{"n1", "n2", "n4", "n5"}));
  EXPECT_EQ(j, (std::vector<std::string>{"n0.freed", "n3.freed", "n6.freed"}));
  EXPECT_NE(o.GetComponent<Payload>(), nullptr);
  j.clear();
  e.Destroy(&o);
  h.Frames(1);
  EXPECT_EQ(j, (std::vector<std::string>{"n1.freed", "n2.freed", "n4.freed", "n5.freed"}));
}

namespace {
// Builds a template from its Awake, while the build it was made in is waking.
struct Builder : Component {
  std::string_view TypeName() const override { return "Builder"; }
  explicit Builder(std::vector<std::string>* out) : out_(out) {}
  void Awake() override {
    out_->push_back("builder.Awake");
    engine().Instantiate("Inner");
    // Made outside any build: wakes as its component is added.
    engine().CreateObject("Loose").AddComponent<Note>(out_, "loose");
    // An object of the waking build not yet reached: its build has ended, so this wakes at once.
    engine().Find("Second")->AddComponent<Note>(out_, "extra");
  }
  std::vector<std::string>* out_;
};
}  // namespace

TEST(BlockPoolTest, ABuildStartedWhileAnotherWakesWaitsForItsOwnEnd) {
  std::vector<std::string> j;  // outlives the engine, which still reports to it when it shuts down
  test::Harness h;
  Engine& e = h.engine();
  e.resources().RegisterTemplate("Inner", [&](Engine& en, SceneObject* parent) {
    SceneObject& a = en.CreateObject("InnerA", parent);
    a.AddComponent<Note>(&j, "innerA");
    en.CreateObject("InnerB", &a).AddComponent<Note>(&j, "innerB");
    j.push_back("inner built");
    return &a;
  });
  e.RegisterScene("Outer", [&](Engine& en) {
    en.CreateObject("First").AddComponent<Builder>(&j);
    en.CreateObject("Second").AddComponent<Note>(&j, "second");
  });
  e.LoadSceneNow("Outer");
  EXPECT_EQ(j, (std::vector<std::string>{"builder.Awake", "inner built", "innerA.Awake", "innerB.Awake", "loose.Awake",
                                         "extra.Awake", "second.Awake"}));
  h.Frames(1);
}
