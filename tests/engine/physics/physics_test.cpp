// Collision layers and the overlap-circle query.
#include <gtest/gtest.h>

#include "engine/physics/physics2d.h"
#include "support/harness.h"

using namespace engine;

// Places colliders in a scene and queries them by circle and by point. Layers are defined first,
// because the objects store the number DefineLayer returns and the circle queries take a mask made
// from the same name.
TEST(PhysicsTest, OverlapCircleFindsCollidersOfOneLayerOnly) {
  test::Harness h;
  Engine& e = h.engine();
  Physics2D& ph = e.physics();
  int trash = ph.DefineLayer("Trash");
  int tool1 = ph.DefineLayer("Tool1Interact");
  // Defining a name again returns its first number. An unknown name gives -1 as a layer but an
  // empty mask.
  EXPECT_EQ(ph.DefineLayer("Trash"), trash);
  EXPECT_EQ(ph.NameToLayer("UI"), 5);
  EXPECT_EQ(ph.NameToLayer("Nope"), -1);
  EXPECT_EQ(ph.GetMask("Nope"), 0u);

  SceneObject& bin = e.CreateObject("Bin");
  bin.layer = trash;
  bin.transform().SetPosition({3, 0, 0});
  bin.AddComponent<BoxCollider2D>().size = {1, 1};
  SceneObject& web = e.CreateObject("Cobweb");
  web.layer = tool1;
  web.transform().SetPosition({3.4f, 0, 0});
  web.AddComponent<CircleCollider2D>().radius = 0.2f;

  auto hits = ph.OverlapCircleAll({2.0f, 0}, 0.5f, ph.GetMask("Trash"));
  ASSERT_EQ(hits.size(), 1u);  // the box's left edge is at 2.5, exactly 0.5 away
  EXPECT_EQ(&hits[0]->gameObject(), &bin);
  // From 1.9 the circle reaches only 2.4, short of the edge at 2.5.
  EXPECT_TRUE(ph.OverlapCircleAll({1.9f, 0}, 0.5f, ph.GetMask("Trash")).empty());
  // The bin spans 2.5 to 3.5 and lies under this circle too; the mask keeps it out.
  EXPECT_EQ(ph.OverlapCircleAll({3.4f, 0}, 0.5f, ph.GetMask("Tool1Interact")).size(), 1u);

  // Disabled colliders and inactive objects are not found.
  bin.GetComponent<BoxCollider2D>()->SetEnabled(false);
  EXPECT_TRUE(ph.OverlapCircleAll({3, 0}, 0.5f, ph.GetMask("Trash")).empty());
  web.SetActive(false);
  EXPECT_TRUE(ph.OverlapCircleAll({3.4f, 0}, 0.5f, ph.GetMask("Tool1Interact")).empty());
}

TEST(PhysicsTest, BoxesFollowTheirObjectsTurnAndScale) {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& parent = e.CreateObject("Anchor");
  parent.transform().SetLocalScale({45, 45, 1});
  SceneObject& item = e.CreateObject("Painting", &parent);
  item.transform().SetLocalRotation(90);
  auto& box = item.AddComponent<BoxCollider2D>();
  box.size = {0.04f, 0.01f};  // 1.8 × 0.45 world units, turned upright
  Physics2D& ph = e.physics();
  // Upright, the box reaches 0.9 up and 0.225 sideways, so this point is inside and the next is
  // not. Without the turn it would be the other way round.
  EXPECT_EQ(ph.OverlapPointAll({0, 0.8f}).size(), 1u);
  EXPECT_TRUE(ph.OverlapPointAll({0.8f, 0}).empty());
  e.Destroy(&item);
  h.Frames(1);
  EXPECT_TRUE(ph.colliders().empty());
}
