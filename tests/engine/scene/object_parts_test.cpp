// The small parts a scene object is made of: its list of children, its tag and the references
// others hold to it.
#include <gtest/gtest.h>

#include <sstream>
#include <vector>

#include "engine/scene/child_list.h"
#include "engine/scene/tag.h"
#include "support/harness.h"

using namespace engine;

namespace {

std::vector<SceneObject*> Items(const ChildList& l) { return {l.begin(), l.end()}; }

}  // namespace

// The child list against a vector doing the same, through growth past the pool's largest block.
TEST(ChildListTest, DoesWhatAVectorDoesThroughGrowthInsertsAndRemovals) {
  std::vector<SceneObject*> ids;
  for (uintptr_t i = 1; i <= 400; ++i) ids.push_back(reinterpret_cast<SceneObject*>(i * 16));
  ChildList list;
  std::vector<SceneObject*> model;
  for (size_t i = 0; i < 300; ++i) {
    // Each third goes in front, each fifth in the middle, the rest at the end.
    const size_t at = i % 3 == 0 ? 0 : i % 5 == 0 ? model.size() / 2 : model.size();
    list.insert(list.begin() + at, ids[i]);
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), ids[i]);
  }
  ASSERT_EQ(Items(list), model);
  EXPECT_EQ(list.front(), model.front());
  EXPECT_EQ(list.back(), model.back());

  list.erase(list.begin() + 10, list.begin() + 50);
  model.erase(model.begin() + 10, model.begin() + 50);
  list.push_back(ids[7]);
  model.push_back(ids[7]);
  list.Remove(ids[7]);  // every link to it
  std::erase(model, ids[7]);
  ASSERT_EQ(Items(list), model);

  ChildList copy(list);
  copy.push_back(ids[399]);
  EXPECT_EQ(Items(list), model);  // the copy is its own
  EXPECT_EQ(copy.size(), model.size() + 1);
  ChildList moved(std::move(copy));
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): a moved-from list is empty
  EXPECT_EQ(moved.back(), ids[399]);
  moved.swap(list);
  EXPECT_EQ(Items(moved), model);
  list = moved;
  EXPECT_EQ(Items(list), model);
  list.clear();
  EXPECT_TRUE(list.empty());
  list.push_back(ids[0]);
  EXPECT_EQ(Items(list), std::vector<SceneObject*>{ids[0]});
}

TEST(TagTest, SameTextIsTheSameTagWhereverItComesFrom) {
  const std::string made = std::string("Main") + "Camera";
  const Tag a = "MainCamera", b = made, c = std::string_view(made), untagged;
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(&a.str(), &b.str());  // one text for all
  EXPECT_EQ(untagged, "Untagged");
  EXPECT_FALSE(a == untagged);
  EXPECT_FALSE(a == "MainCamer");
  EXPECT_EQ(a, made);
  std::ostringstream out;
  out << a;
  EXPECT_EQ(out.str(), "MainCamera");
}

TEST(TagTest, ObjectsAreFoundByTheirTag) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& cam = e.CreateObject("Cam");
  SceneObject& anchor1 = e.CreateObject("A1");
  SceneObject& anchor2 = e.CreateObject("A2");
  e.CreateObject("Plain");
  cam.tag = "MainCamera";
  anchor1.tag = std::string("ANCHOR");
  anchor2.tag = anchor1.tag;
  EXPECT_EQ(e.FindWithTag("MainCamera"), &cam);
  EXPECT_EQ(e.FindAllWithTag("ANCHOR"), (std::vector<SceneObject*>{&anchor1, &anchor2}));
  EXPECT_EQ(e.FindWithTag("NoSuchTag"), nullptr);
  EXPECT_EQ(e.FindAllWithTag("Untagged").size(), 1u);
}

// A reference, its copies and its moved-to forms all tell when their object has gone, in any
// order of their own going and the object's.
TEST(RefTest, EveryCopyTellsWhenTheObjectHasGone) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& o = e.CreateObject("O");
  Ref<SceneObject> first(&o);
  Ref<SceneObject> copy = first;
  Ref<SceneObject> moved = std::move(copy);
  Ref<SceneObject> assigned;
  assigned = first;
  auto later = std::make_unique<Ref<SceneObject>>(first);
  Ref<SceneObject> dropped(&o);
  dropped.reset();
  EXPECT_FALSE(dropped);
  for (const Ref<SceneObject>* r : {&first, &moved, &assigned, later.get()}) EXPECT_EQ(r->get(), &o);
  EXPECT_TRUE(first == moved);
  e.Destroy(&o);
  h.Frames(1);
  for (const Ref<SceneObject>* r : {&first, &moved, &assigned, later.get()}) EXPECT_FALSE(*r);
  later.reset();  // the last holders go after the object
  Ref<SceneObject> again = first;
  EXPECT_EQ(again.get(), nullptr);
  EXPECT_TRUE(again == first);
}
