// Items driven through the real event system: snapping and refusals, alternative goals, drag
// limits, turns, swaps and fades, holders and their dependents, the last task, the tutorial's
// gates, running out of time mid-drag, and gaps in the content.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "room/item_fixture.h"

#include <cmath>

#include "engine/prefs/prefs_store.h"
#include "room/goal_outlines.h"
#include "state/prefs_keys.h"

namespace itemtest {
namespace {

using game::GameData;
using game::RoomScene;

// Adds a grid of free anchors to the room. Items start on the A anchors at the left, their goals
// are the E anchors seven units to the right, and the tests rely on that spacing to keep one goal
// out of reach of a drop at another.
class ItemTest : public ItemRoomTest {
 protected:
  ItemTest() {
    for (int i = 1; i <= 6; ++i) {
      // Rows run 2, 0, -2 and start again with the second column. So A1 is (-5, 2), A3 is (-5,
      // -2), A4 is (-3, 2), and E1 and E4 are (2, 2) and (4, 2).
      float row = 2.0f - 2.0f * static_cast<float>((i - 1) % 3);
      float col = i <= 3 ? -5.0f : -3.0f;
      Anchor("A" + std::to_string(i), {col, row, 0});
      Anchor("E" + std::to_string(i), {col + 7.0f, row, 0});
    }
  }

  // Uses at(), so a misspelt anchor name throws here, whereas anchors["..."] would quietly add a
  // null entry.
  Vec3 At(const std::string& anchor) { return anchors.at(anchor)->transform().Position(); }

  // Lets go of a grabbed item exactly at `world`, with no last pointer move to shift it.
  void DropAt(Item& it, Vec3 world) {
    // Grab has to come first, because only a begun drag makes the release count as a drop. The
    // position is then set directly, and the release repeats the pointer's last place, so the
    // pixel-to-world conversion cannot blur a drop that tests a distance to a hundredth of a unit.
    Grab(it);
    it.transform().SetPosition(world);
    h.Release(grabbedAt + kNudge);
  }
};

// Brackets the snap distance from both sides: a drop 1.12 units from the goal is taken and one at
// 1.13 is refused. A change to the offset must move both numbers.
TEST_F(ItemTest, SnapsOnlyNearerThanTheOffsetAndARefusedDropGlidesBackInTenSteps) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1", .endRot = 15, .endScale = 0.5f});
  Item& towel = Place("Towel", {.start = "A2", .goal = "E2"});
  Boot();

  DropAt(pillow, At("E1") + Vec3{1.12f, 0, 0});
  EXPECT_TRUE(pillow.bTaskCompleted);
  // The task report and the new parent are checked only after this wait, since the item still has
  // to settle on its goal; bTaskCompleted is already set at the release.
  h.Seconds(0.4f);
  ASSERT_EQ(tasks->reports.size(), 1u);
  ExpectNear(tasks->reports[0].position, At("E1"));
  SceneObject& p = pillow.gameObject();
  EXPECT_EQ(p.parent(), anchors["E1"]);
  ExpectNear(p.transform().LocalPosition(), {});
  EXPECT_NEAR(p.transform().Rotation(), 15, 1e-3);
  EXPECT_NEAR(p.transform().LocalScale().x, kItemScale * 0.5f, 1e-3);
  EXPECT_FALSE(Interactive(p));
  // While it is held or gliding, the item is drawn in the "MOVE" layer. It must get back the layer
  // and order it had before, here the 3 set by Template.
  EXPECT_EQ(SpriteOf(p).sortingLayerName, "Default");
  EXPECT_EQ(SpriteOf(p).sortingOrder, 3);
  EXPECT_EQ(Played("error"), 0);

  const Vec3 drop = At("E2") + Vec3{1.13f, 0, 0};
  DropAt(towel, drop);
  EXPECT_EQ(SpriteOf(towel.gameObject()).sortingLayerName, "MOVE");
  // Tracking starts right after the release, so the first recorded change is the first glide step.
  std::vector<Vec3> glide = Track(towel.gameObject(), 0.5f);
  // Steps counts changes of position, not frames, so frames spent waiting between two steps do not
  // matter.
  EXPECT_EQ(Steps(drop, glide), 10);
  const Vec3 first = *std::find_if(glide.begin(), glide.end(), [&](Vec3 v) { return !(v == drop); });
  // The first step covers a tenth of the way. The towel is dropped at x = 3.13 and lives at x =
  // -5, so 8.13 units become 7.317.
  EXPECT_NEAR(engine::Distance(first, towel.StartPosition), 0.9f * engine::Distance(drop, towel.StartPosition), 1e-3);
  ExpectNear(glide.back(), towel.StartPosition, 1e-5f);
  EXPECT_EQ(tasks->reports.size(), 1u);
  EXPECT_EQ(Played("error"), 1);
  EXPECT_FALSE(towel.bMovingBack);
  EXPECT_FALSE(towel.bTaskCompleted);
  EXPECT_EQ(SpriteOf(towel.gameObject()).sortingLayerName, "Default");
  EXPECT_EQ(SpriteOf(towel.gameObject()).sortingOrder, 3);
}

// Covers the choice among alternatives: an occupied goal is passed over, the first free one in
// list order wins, and its position in the list also picks the template that replaces the item.
TEST_F(ItemTest, TakenGoalFallsToTheFirstFreeNearAlternativeAndItsTemplate) {
  // With E3 at (2, -2), EG lies at (2.4, -1.5) and E7 at (2.8, -2), so a single drop can be within
  // reach of the three of them.
  Anchor("EG", At("E3") + Vec3{0.4f, 0.5f, 0});
  Anchor("E7", At("E3") + Vec3{0.8f, 0, 0});
  // A child under an anchor is what makes it taken; the plate needs no Item component for that.
  E().CreateObject("Plate", anchors["EG"]);
  Template("CupOnTable");
  Template("CupOnChair");
  // The empty piece between the two semicolons must be skipped when the names are matched to the
  // alternatives: E2 gets CupOnShelf, E3 CupOnTable and E7 CupOnChair. Counting the empty piece
  // would leave E3 without a template.
  Item& cup = Place("Cup_A", {.action = ItemActionType::moveAndChangeSprite, .start = "A1", .goal = "EG",
                              .endRot = 30, .endScale = 0.8f, .alternatives = {"E2", "E3", "E7"},
                              .alternativePrefabs = "CupOnShelf;;CupOnTable;CupOnChair"});
  Item& mug = Place("Mug", {.start = "A2", .goal = "E1", .alternatives = {"E3"}});
  // The swap destroys the cup's object, after which the reference `cup` must not be used. The Ref
  // turns false instead, so it can still be asked.
  engine::Ref<SceneObject> cupObject(&cup.gameObject());
  Boot();

  // Near its main goal, which is taken, and near the second and third alternatives.
  DropAt(cup, At("E3") + Vec3{0.4f, 0, 0});
  // The drop at (2.4, -2) is 0.4 from both E3 and E7, so list order decides. E2 is about 2.04 away
  // and out of reach. EndPosition itself is overwritten with the chosen anchor.
  EXPECT_EQ(cup.EndPosition.get(), anchors["E3"]);
  EXPECT_EQ(cup.selectedAltPrefabName, "CupOnTable");
  h.Seconds(0.5f);
  ASSERT_EQ(tasks->reports.size(), 1u);
  ExpectNear(tasks->reports[0].position, At("E3"));
  EXPECT_FALSE(cupObject);
  ASSERT_EQ(anchors["E3"]->ChildCount(), 1);
  SceneObject& placed = *anchors["E3"]->Child(0);
  EXPECT_EQ(placed.name, "CupOnTable");
  EXPECT_EQ(anchors["E7"]->ChildCount(), 0);
  EXPECT_NEAR(placed.transform().LocalScale().x, kItemScale * 0.8f, 1e-3);
  EXPECT_NEAR(placed.transform().LocalRotation(), 30, 1e-3);
  EXPECT_FALSE(Interactive(placed));

  // Its only alternative now holds the changed cup: refused once, and back it goes.
  DropAt(mug, At("E3"));
  h.Seconds(0.5f);
  EXPECT_EQ(tasks->reports.size(), 1u);
  EXPECT_EQ(Played("error"), 1);
  ExpectNear(mug.transform().Position(), mug.StartPosition, 1e-5f);
}

// The item is held at the left and top borders, each axis on its own, while towards the right and
// the bottom it follows the finger freely.
TEST_F(ItemTest, DragIsBoundedOnlyAtTheLeftAndTop) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Boot();

  Grab(pillow);
  EXPECT_TRUE(pillow.bDrag);
  EXPECT_EQ(Played("toolClick"), 1);
  CarryTo({-12, 7, 0});
  // Both axes are past their border here: -12 is held at -8 and 7 at 4.5.
  ExpectNear(pillow.transform().Position(), {kLeftBorder, kTopBorder, 0}, 1e-4f);
  CarryTo({8.5f, -4.8f, 0});
  ExpectNear(pillow.transform().Position(), {8.5f, -4.8f, 0}, 1e-3f);
  // Compared exactly, because the camera stands at z = -10 and a dragged item must not pick up any
  // depth from the pointer conversion.
  EXPECT_EQ(pillow.transform().Position().z, 0);
  LetGo({8.5f, -4.8f, 0});
  h.Seconds(0.5f);
  ExpectNear(pillow.transform().Position(), pillow.StartPosition, 1e-5f);
}

TEST_F(ItemTest, TheHoldIsTakenAtThePressNotWhereTheDragBegins) {
  // Pressed off centre, then a quick first move of 130 px: the item keeps the hold of the press.
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Boot();
  const Vec2 centre = ScreenOf(pillow.transform().Position());
  const Vec2 press = centre + Vec2{14, -9};
  h.Press(press);
  // If the hold were taken when the drag begins, the first move would leave the item where it was,
  // 130 px behind. The second move shows that the hold also stays the same later in the drag.
  for (Vec2 to : {press + Vec2{130, 0}, press + Vec2{260, 70}}) {
    h.Move(to);
    const Vec2 now = ScreenOf(pillow.transform().Position());
    // The press was 14 px right of the centre and 9 px above it, as pixels count from the top. The
    // centre must therefore stay 14 px left of the finger and 9 px below it.
    EXPECT_NEAR(now.x, to.x - 14, 0.5f);
    EXPECT_NEAR(now.y, to.y + 9, 0.5f);
  }
  h.Release(press + Vec2{260, 70});
}

// Outlines appear only with the preference on, mark only goals that are still free, and vanish
// with the drop.
TEST_F(ItemTest, ShowGoalsOutlinesTheFreeGoalsWhileTheItemIsHeld) {
  Item& cup = Place("Cup", {.start = "A1", .goal = "E1", .alternatives = {"E2", "E3"}});
  E().CreateObject("Taken", anchors["E3"]);  // an alternative already holding something
  Boot();
  auto shown = [&] { return game::GoalOutlines::CountShown(E()); };

  Grab(cup);  // the option is off: nothing is drawn
  EXPECT_EQ(shown(), 0);
  LetGo(cup.StartPosition);
  // The refused item needs time to glide home before it can be grabbed again.
  h.Seconds(0.5f);

  engine::Prefs::SetInt(game::prefs_keys::kShowGoals, 1);
  Grab(cup);
  // Three goals less the occupied E3 leaves E1 and E2.
  EXPECT_EQ(shown(), 2);  // its goal and the free alternative
  SceneObject* outlines = E().Find(game::GoalOutlines::kObjectName);
  ASSERT_TRUE(outlines);
  ExpectNear(outlines->Child(0)->transform().Position(), At("E1"));
  // It pulses: its size and strength change while the item is held.
  const Vec3 before = outlines->Child(0)->transform().LocalScale();
  CarryTo({0, 0, 0});
  h.Seconds(0.3f);
  // The absolute difference is used because the pulse may be growing or shrinking at this moment.
  EXPECT_GT(std::abs(outlines->Child(0)->transform().LocalScale().x - before.x), 1e-3f);
  LetGo({0, 0, 0});  // refused: gone with the drop, not when the item is home
  h.Frames(1);
  EXPECT_EQ(shown(), 0);
}

// A second tap during the turn must neither restart it nor report the task twice. The turn runs
// gradually from startRot to endRot and reports only at its end.
TEST_F(ItemTest, RotateTappedTwiceTurnsOnceInAboutAQuarterSecond) {
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A4", .startRot = -20, .endRot = 0});
  Boot();
  EXPECT_NEAR(picture.transform().Rotation(), -20, 1e-3);

  Tap(picture);
  const double tapped = E().time.time;
  Tap(picture);
  // Six frames fall inside the quarter second, so the angle must lie strictly between -20 and 0.
  h.Frames(6);
  const float midway = picture.transform().Rotation();
  EXPECT_GT(midway, -20);
  EXPECT_LT(midway, 0);
  EXPECT_EQ(glow->ActiveItem.get(), &picture.gameObject());

  h.Seconds(0.3f);
  ASSERT_EQ(tasks->reports.size(), 1u);
  EXPECT_NEAR(tasks->reports[0].time - tapped, 0.25, 0.03);
  EXPECT_NEAR(picture.transform().Rotation(), 0, 1e-3);
  EXPECT_FALSE(Interactive(picture.gameObject()));
  EXPECT_FALSE(glow->ActiveItem);
  EXPECT_EQ(Played("toolClick"), 1);
  // The static bCleaning flag outlasts the turn and its report, and is cleared within the next
  // half second. Code that reads it must not take it for the end of the turn.
  EXPECT_TRUE(Item::bCleaning);
  h.Seconds(0.5f);
  EXPECT_FALSE(Item::bCleaning);
  EXPECT_EQ(tasks->reports.size(), 1u);
}

// Follows a holder through its whole life: it refuses to change until both dependents have
// arrived, collects them as children, then changes and later takes them with it when it is
// destroyed.
TEST_F(ItemTest, ChangeHolderWaitsForEveryDependentAndTakesThemAlong) {
  // The dependents are listed by the name they have on arrival. Sock_A turns into Sock_B when it
  // is placed, so the drawer waits for "Sock_B", while Shirt keeps its name.
  Template("Drawer_B");
  Template("Sock_B");
  Item& drawer = Place("Drawer_A", {.action = ItemActionType::changeSprite, .start = "A4", .goal = "E4",
                                    .endRot = 10, .endScale = 0.5f, .dependents = "Sock_B;Shirt"});
  Item& sock = Place("Sock_A", {.action = ItemActionType::moveAndChangeSprite, .start = "A1", .goal = "E1",
                                .holder = "Drawer_A", .destroyWithHolder = true});
  Item& shirt = Place("Shirt", {.start = "A2", .goal = "E2", .holder = "Drawer_A", .destroyWithHolder = true});
  Item& lid = Place("Lid", {.start = "A3", .goal = "E3", .holder = "Drawer_A"});
  engine::Ref<SceneObject> drawerObject(&drawer.gameObject()), shirtObject(&shirt.gameObject());
  Boot();

  Tap(drawer);
  EXPECT_EQ(Played("error"), 1);
  DropAt(sock, At("E1"));
  h.Seconds(0.5f);
  // Each arrival appends its name and a semicolon; the closing semicolon matters for the later
  // match.
  EXPECT_EQ(drawer.ContainingItemsList, "Sock_B;");
  SceneObject* sockB = drawer.gameObject().Find("Sock_B");
  ASSERT_NE(sockB, nullptr);
  engine::Ref<SceneObject> sockBObject(sockB);
  // The changed sock goes into the drawer and not under the goal anchor it was dropped on, so the
  // goal is empty again.
  EXPECT_EQ(anchors["E1"]->ChildCount(), 0);

  Tap(drawer);
  EXPECT_EQ(Played("error"), 2);
  EXPECT_EQ(tasks->reports.size(), 1u);
  EXPECT_TRUE(SpriteOf(drawer.gameObject()).enabled());

  DropAt(shirt, At("E2"));
  h.Seconds(0.5f);
  EXPECT_EQ(shirt.gameObject().parent(), &drawer.gameObject());
  EXPECT_EQ(drawer.ContainingItemsList, "Sock_B;Shirt;");

  const Vec3 drawerAt = drawer.transform().Position();
  Tap(drawer);
  // Sock, shirt and drawer make three reports. The drawer's carries the place where it stood, near
  // A4, and not its goal E4.
  ASSERT_EQ(tasks->reports.size(), 3u);
  ExpectNear(tasks->reports[2].position, drawerAt);
  // The old drawer is hidden at once but lives on for about half a second, with the sock and shirt
  // still its children. It takes the end scale too, as the check of its own scale below shows.
  EXPECT_FALSE(SpriteOf(drawer.gameObject()).enabled());
  ASSERT_EQ(anchors["E4"]->ChildCount(), 1);
  SceneObject& drawerB = *anchors["E4"]->Child(0);
  EXPECT_EQ(drawerB.name, "Drawer_B");
  EXPECT_NEAR(drawerB.transform().LocalScale().x, kItemScale * 0.5f, 1e-3);
  EXPECT_NEAR(drawer.transform().LocalScale().x, kItemScale * 0.5f, 1e-3);
  EXPECT_NEAR(drawerB.transform().LocalRotation(), 10, 1e-3);
  EXPECT_FALSE(Interactive(drawerB));
  h.Seconds(0.4f);
  EXPECT_TRUE(drawerObject);
  h.Seconds(0.15f);
  EXPECT_FALSE(drawerObject);
  EXPECT_FALSE(shirtObject);
  EXPECT_FALSE(sockBObject);

  // A dependent arriving once its holder is gone is refused on its own free goal.
  DropAt(lid, At("E3"));
  h.Seconds(0.5f);
  EXPECT_EQ(tasks->reports.size(), 3u);
  EXPECT_EQ(Played("error"), 3);
  ExpectNear(lid.transform().Position(), lid.StartPosition, 1e-5f);
}

// Pins down how the match works: the dependent's name plus a semicolon is searched for anywhere in
// the contained list.
TEST_F(ItemTest, ChangeHolderTestsEachDependentAsASubstringOfWhatItHolds) {
  struct Case {
    const char* contained;
    bool changes;
  };
  // The text sought is "Cup;". It occurs in "TeaCup;" as well, but not in "Cups;", where an s
  // comes before the semicolon, nor in "Cup", which has no semicolon.
  const Case cases[] = {{"Cup;", true}, {"TeaCup;", true}, {"Cups;", false}, {"Cup", false}};
  std::vector<Item*> trays;
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::string name = "Tray" + std::to_string(i) + "_A";
    Template("Tray" + std::to_string(i) + "_B");
    Item& tray = Place(name, {.action = ItemActionType::changeSprite, .start = "A" + std::to_string(i + 1),
                              .goal = "E" + std::to_string(i + 1), .dependents = "Cup"});
    // The list is filled in by hand, so no dependent item has to be dragged and malformed lists
    // can be tried too.
    tray.ContainingItemsList = cases[i].contained;
    trays.push_back(&tray);
  }
  Boot();
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].contained);
    size_t before = tasks->reports.size();
    Tap(*trays[i]);
    EXPECT_EQ(tasks->reports.size() - before, cases[i].changes ? 1u : 0u);
    EXPECT_EQ(trays[i]->bTaskCompleted, cases[i].changes);
  }
  EXPECT_EQ(Played("error"), 2);
}

TEST_F(ItemTest, EraseHolderFadesOnlyWithItsDependentsInsideAndTakesThemAlong) {
  Item& box = Place("Box", {.action = ItemActionType::eraseSprite, .start = "A4", .dependents = "Toy"});
  Item& toy = Place("Toy", {.start = "A1", .goal = "E1", .holder = "Box", .destroyWithHolder = true});
  // Starting from red makes it visible that the fade writes white and does not just lower the
  // alpha: green must rise from 0 to 1.
  SpriteOf(box.gameObject()).color = {1, 0, 0, 1};
  engine::Ref<SceneObject> boxObject(&box.gameObject()), toyObject(&toy.gameObject());
  Boot();

  Tap(box);
  EXPECT_EQ(Played("error"), 1);
  EXPECT_FALSE(box.bTaskCompleted);
  DropAt(toy, At("E1"));
  h.Seconds(0.5f);
  ASSERT_EQ(toy.gameObject().parent(), &box.gameObject());

  Tap(box);
  EXPECT_TRUE(box.bTaskCompleted);
  EXPECT_FALSE(box.gameObject().GetComponent<engine::Collider2D>()->enabled());
  EXPECT_EQ(glow->ActiveItem.get(), &box.gameObject());
  // The toy's own report is already in the list, so the loop waits for one more than this count.
  const size_t before = tasks->reports.size();
  std::vector<float> alphas;
  float last = SpriteOf(box.gameObject()).color.a;
  // The time limit ends the loop if the report never comes, so a failure cannot hang the test run.
  while (tasks->reports.size() == before && E().time.time < 5) {
    h.Frames(1);
    float a = SpriteOf(box.gameObject()).color.a;
    if (a != last) alphas.push_back(a);
    last = a;
  }
  EXPECT_EQ(alphas.size(), 20u);
  // A twentieth has no exact binary form, so the last alpha is only required not to be above zero.
  EXPECT_LE(alphas.back(), 0);
  const engine::Color boxColour = SpriteOf(box.gameObject()).color;
  EXPECT_EQ(boxColour.r, 1);
  EXPECT_EQ(boxColour.g, 1);
  // The fade covers the children as well, so the toy does not stay visible inside a vanished box.
  EXPECT_EQ(SpriteOf(toy.gameObject()).color, boxColour);
  ExpectNear(tasks->reports.back().position, box.transform().Position());
  EXPECT_FALSE(glow->ActiveItem);

  h.Seconds(0.45f);
  // Removal comes about half a second after the report: the box is still there at 0.45 s and gone
  // at 0.55 s.
  EXPECT_TRUE(boxObject);
  h.Seconds(0.1f);
  EXPECT_FALSE(boxObject);
  EXPECT_FALSE(toyObject);
  EXPECT_FALSE(Item::bCleaning);
}

TEST_F(ItemTest, DisposeFadesInFourStepsOverTheTrashAndIsRefusedElsewhere) {
  Item& peel = Place("Peel", {.action = ItemActionType::dispose, .start = "A5"});
  Item& can = Place("Can", {.action = ItemActionType::dispose, .start = "A6"});
  engine::Ref<SceneObject> peelObject(&peel.gameObject());
  Boot();

  DropAt(can, {0, 0, 0});
  h.Seconds(0.5f);
  EXPECT_EQ(Played("error"), 1);
  ExpectNear(can.transform().Position(), can.StartPosition, 1e-5f);

  // The offset is about 0.42 units from the centre of the trash, inside its collider's radius of
  // 0.5.
  DropAt(peel, kTrashAt + Vec3{0.3f, 0.3f, 0});
  std::vector<float> alphas;
  float last = 1;
  while (tasks->reports.empty() && E().time.time < 5) {
    h.Frames(1);
    float a = SpriteOf(peel.gameObject()).color.a;
    if (a != last) alphas.push_back(a);
    last = a;
    // Unlike an erased item, a disposed one keeps its collider on and bTaskCompleted false during
    // the fade, so neither can be used to tell that it is on its way out.
    EXPECT_TRUE(peel.gameObject().GetComponent<engine::Collider2D>()->enabled());
    EXPECT_FALSE(peel.bTaskCompleted);
  }
  // Quarters are exact in floating point, so these alphas can be compared for equality.
  EXPECT_EQ(alphas, (std::vector<float>{0.75f, 0.5f, 0.25f, 0}));
  EXPECT_EQ(Played("error"), 1);

  // Still there, invisible and touchable, until it goes: a second trip to the trash is refused.
  const int clicks = Played("toolClick");
  // The grab is expected to fail, and DropAt then moves the item over the trash by hand. Neither a
  // click nor a second report may follow.
  DropAt(peel, kTrashAt);
  EXPECT_EQ(Played("toolClick"), clicks);
  EXPECT_FALSE(peel.bDrag);
  h.Seconds(0.35f);
  EXPECT_TRUE(peelObject);
  h.Seconds(0.2f);
  EXPECT_FALSE(peelObject);
  EXPECT_EQ(tasks->reports.size(), 1u);
}

TEST_F(ItemTest, CleaningMessageWaitsThenFadesToWhiteInTwentySteps) {
  Item& cobweb = Place("Cobweb", {.action = ItemActionType::clean, .start = "A5"});
  SpriteOf(cobweb.gameObject()).color = {0.2f, 0.4f, 0.6f, 1};
  engine::Ref<SceneObject> cobwebObject(&cobweb.gameObject());
  Boot();

  const double sent = E().time.time;
  // Sends the message straight to the item, with no tool in the scene; the result 1 says that one
  // receiver took it.
  EXPECT_EQ(cobweb.gameObject().SendMessage("FadeOut_CleaningTool"), 1);
  EXPECT_FALSE(cobweb.gameObject().GetComponent<engine::Collider2D>()->enabled());
  EXPECT_TRUE(Item::bCleaning);
  h.Seconds(0.28f);
  EXPECT_EQ(SpriteOf(cobweb.gameObject()).color.a, 1);
  // The tool finds each dirt item once; a repeated message must not report it twice.
  cobweb.gameObject().SendMessage("FadeOut_CleaningTool");

  std::vector<float> alphas;
  float last = 1;
  while (tasks->reports.empty() && E().time.time < 5) {
    h.Frames(1);
    float a = SpriteOf(cobweb.gameObject()).color.a;
    if (a != last) alphas.push_back(a);
    last = a;
  }
  EXPECT_EQ(alphas.size(), 20u);
  const engine::Color c = SpriteOf(cobweb.gameObject()).color;
  EXPECT_EQ(c.r, 1);
  EXPECT_EQ(c.g, 1);
  EXPECT_EQ(c.b, 1);
  const double reported = tasks->reports.at(0).time;
  EXPECT_GE(reported - sent, 1.3 - 1e-6);
  // The 1.3 s fit a wait of 0.3 s and twenty steps of 0.05 s. Each of these 21 waits ends on a
  // frame and can run over by up to one frame, hence the margin.
  EXPECT_LT(reported - sent, 1.3 + 21 * test::Harness::kDt);
  // A cleaned item reports its task without setting bTaskCompleted, so that flag does not tell
  // whether dirt is gone.
  EXPECT_FALSE(cobweb.bTaskCompleted);

  h.Seconds(0.45f);
  EXPECT_TRUE(cobwebObject);
  h.Seconds(0.1f);
  EXPECT_FALSE(cobwebObject);
  EXPECT_EQ(tasks->reports.size(), 1u);
}

// Missing templates and children without sprites must not stop the level: a tapped swap is
// refused, a dragged item still completes, and a fade carries on.
TEST_F(ItemTest, ContentGapsNeitherCrashNorLoseTheItem) {
  // No "_B" look for either changing item.
  Item& lamp = Place("Lamp_A", {.action = ItemActionType::changeSprite, .start = "A4", .goal = "E4"});
  Item& vase = Place("Vase_A", {.action = ItemActionType::moveAndChangeSprite, .start = "A1", .goal = "E1", .endRot = 20});
  Item& rug = Place("Rug", {.action = ItemActionType::eraseSprite, .start = "A5"});
  // Fringe has no sprite and comes before Tassel, so a fade that stopped at it would leave Tassel
  // opaque.
  E().CreateObject("Fringe", &rug.gameObject());
  SceneObject& tassel = E().CreateObject("Tassel", &rug.gameObject());
  tassel.AddComponent<engine::SpriteRenderer>();
  engine::Ref<SceneObject> vaseObject(&vase.gameObject()), rugObject(&rug.gameObject());
  Boot();

  // A swap with nothing to swap to is refused and changes nothing.
  Tap(lamp);
  EXPECT_TRUE(h.Logged("Missing template 'Items/Room1/Lamp_B'"));
  EXPECT_EQ(Played("error"), 1);
  EXPECT_TRUE(tasks->reports.empty());
  EXPECT_FALSE(lamp.bTaskCompleted);
  EXPECT_TRUE(SpriteOf(lamp.gameObject()).enabled());
  EXPECT_EQ(anchors["E4"]->ChildCount(), 0);

  // A changing item whose look is missing stays at its goal as it is.
  DropAt(vase, At("E1"));
  h.Seconds(0.6f);
  // The vase's task counts although its look is missing; otherwise the room could not be finished.
  EXPECT_EQ(tasks->reports.size(), 1u);
  ASSERT_TRUE(vaseObject);
  EXPECT_EQ(vase.gameObject().parent(), anchors["E1"]);
  EXPECT_TRUE(SpriteOf(vase.gameObject()).enabled());
  EXPECT_NEAR(vase.transform().Rotation(), 20, 1e-3);
  EXPECT_FALSE(Interactive(vase.gameObject()));

  // A child without a sprite is passed over by the fade.
  Tap(rug);
  h.Seconds(1.2f);
  EXPECT_EQ(tasks->reports.size(), 2u);
  EXPECT_LE(SpriteOf(tassel).color.a, 0);
  h.Seconds(0.5f);
  EXPECT_FALSE(rugObject);
}

// The item itself must set the pause when the last task starts. The recorder never touches bPause,
// and the turn and the erase report only later.
TEST_F(ItemTest, StartingTheLastTaskPausesTheRoomAtOnce) {
  Template("Door_B");
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A4", .endRot = 30});
  Item& door = Place("Door_A", {.action = ItemActionType::changeSprite, .start = "A5", .goal = "E5"});
  Item& stain = Place("Stain", {.action = ItemActionType::eraseSprite, .start = "A6"});
  Item& vase = Place("Vase", {.start = "A1", .goal = "E1"});
  Item& spare = Place("Clock", {.action = ItemActionType::rotate, .start = "A3", .endRot = 45});
  Boot();

  struct Case {
    const char* what;
    std::function<void()> finish;
  };
  const Case cases[] = {
      {"turn", [&] { Tap(picture); }},
      {"swap", [&] { Tap(door); }},
      {"erase", [&] { Tap(stain); }},
      {"snap", [&] { DropAt(vase, At("E1")); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RoomScene::bPause = false;
    // Set afresh for each case, because reports from the earlier ones raise the count. With 19 of
    // 20 done, the next task is the last.
    GameData::CompletedTasks = GameData::TotalTasks - 1;
    c.finish();
    EXPECT_TRUE(RoomScene::bPause);
    const int clicks = Played("toolClick");
    // The untouched spare item shows that the pause really shuts out further input.
    Tap(spare);
    EXPECT_EQ(Played("toolClick"), clicks);
    EXPECT_FALSE(spare.bRotated);
  }
}

TEST_F(ItemTest, TutorialOpensOnlyTheItemOfItsCurrentStep) {
  Template("Door_B");
  Template("Window_B");
  Item& door = Place("Door_A", {.action = ItemActionType::changeSprite, .start = "A4", .goal = "E4"});
  Item& window = Place("Window_A", {.action = ItemActionType::changeSprite, .start = "A5", .goal = "E5"});
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A6", .endRot = 30});
  Item& bear = Place("Bear", {.start = "A1", .goal = "E1"});
  Item& ball = Place("Ball", {.start = "A2", .goal = "E2"});
  // The tutorial's own routine is not under test: its component sits on an inactive object and
  // only lends its markers.
  SceneObject& host = E().CreateObject("TutorialHost");
  // Made inactive before the component is added, so the tutorial's hooks do not run. Instance and
  // the phase therefore have to be set by hand below.
  host.SetActive(false);
  auto& tutorial = host.AddComponent<game::Tutorial>();
  // The gate goes by the anchor an item stands on: A4 opens the door for the tap step, A1 the bear
  // for the move step. The window has the door's action but stands on A5, so it stays shut.
  tutorial.F2Start = anchors["A4"];
  tutorial.F3Start = anchors["A1"];
  game::Tutorial::Instance = &tutorial;
  game::Tutorial::bTutorial = true;
  GameData::TutorialShown = 0;
  game::Tutorial::TutorialPhase = game::TutorialStep::WaitTap;
  Boot();

  Tap(window);
  Tap(picture);
  DragTo(bear, At("E1"));
  h.Seconds(0.5f);
  EXPECT_TRUE(tasks->reports.empty());
  EXPECT_EQ(Played("toolClick"), 0);
  EXPECT_FALSE(picture.bRotated);
  ExpectNear(bear.transform().Position(), bear.StartPosition, 1e-5f);

  Tap(door);
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Tapped);
  ASSERT_EQ(tasks->reports.size(), 1u);
  EXPECT_EQ(anchors["E4"]->Child(0)->name, "Door_B");
  EXPECT_EQ(Played("toolClick"), 1);
  EXPECT_EQ(Played("error"), 0);

  // Nothing runs the tutorial's routine here, so the test moves on to the next step itself.
  game::Tutorial::TutorialPhase = game::TutorialStep::WaitMove;
  DragTo(ball, At("E2"));
  Tap(window);
  h.Seconds(0.5f);
  EXPECT_EQ(tasks->reports.size(), 1u);
  EXPECT_EQ(Played("toolClick"), 1);

  // The marker must hold the move item alone.
  SceneObject& stray = E().CreateObject("Stray", anchors["A1"]);
  DragTo(bear, At("E1"));
  EXPECT_FALSE(bear.bTaskCompleted);
  // With the stray gone and a frame passed, the bear is the marker's only child again and the same
  // move is accepted.
  E().Destroy(&stray);
  h.Frames(1);

  DropAt(bear, At("E1"));
  EXPECT_EQ(game::Tutorial::TutorialPhase, game::TutorialStep::Moved);
  h.Seconds(0.5f);
  EXPECT_EQ(tasks->reports.size(), 2u);
  EXPECT_EQ(bear.gameObject().parent(), anchors["E1"]);
}

TEST_F(ItemTest, TimeRunningOutMidDragSendsTheItemBackAndShutsInput) {
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A4", .endRot = 30});
  Boot();

  Grab(pillow);
  // Well within the snap distance, so only the time running out keeps this item from being placed.
  CarryTo(At("E1") + Vec3{0.3f, 0, 0});
  GameData::bOutOfTime = true;
  h.Frames(1);
  EXPECT_FALSE(pillow.bDrag);
  EXPECT_FALSE(glow->ActiveItem);
  // The finger is still down; neither moving it nor lifting it over the goal may affect the item
  // any more.
  CarryTo(At("E1"));
  h.Seconds(0.5f);
  ExpectNear(pillow.transform().Position(), pillow.StartPosition, 1e-5f);
  LetGo(At("E1"));
  h.Seconds(0.5f);
  EXPECT_TRUE(tasks->reports.empty());
  // Going home because time is up is silent, unlike a refused drop.
  EXPECT_EQ(Played("error"), 0);
  ExpectNear(pillow.transform().Position(), pillow.StartPosition, 1e-5f);

  const int clicks = Played("toolClick");
  Grab(pillow);
  EXPECT_FALSE(pillow.bDrag);
  // The press has to be ended even though no drag began, or the following tap would start with the
  // finger still down.
  h.Release(grabbedAt + kNudge);
  Tap(picture);
  EXPECT_FALSE(picture.bRotated);
  EXPECT_EQ(Played("toolClick"), clicks);
}

TEST_F(ItemTest, ClosedGatesIgnoreTapsAndDragsWithoutASound) {
  Item& picture = Place("Picture", {.action = ItemActionType::rotate, .start = "A4", .endRot = 30});
  Item& pillow = Place("Pillow", {.start = "A1", .goal = "E1"});
  Boot();

  struct Gate {
    const char* what;
    std::function<void(bool)> set;
  };
  const Gate gates[] = {
      {"pause", [](bool on) { RoomScene::bPause = on; }},
      {"tool in use", [](bool on) { game::CleaningTool::activeToolNo = on ? 2 : 0; }},
      {"pop-up open", [](bool on) { game::MenuManager::activeMenu = on ? "PopUpPause" : ""; }},
      {"time up", [](bool on) { GameData::bOutOfTime = on; }},
  };
  for (const Gate& g : gates) {
    SCOPED_TRACE(g.what);
    g.set(true);
    Tap(picture);
    DragTo(pillow, At("E1"));
    h.Seconds(0.5f);
    // Opened again before the next gate is tried, so each one is shown to block input alone.
    g.set(false);
    EXPECT_FALSE(picture.bRotated);
    EXPECT_FALSE(pillow.bTaskCompleted);
    ExpectNear(pillow.transform().Position(), pillow.StartPosition, 1e-5f);
  }
  // Looks at the whole play history, so a sound from any clip would fail the test.
  EXPECT_EQ(E().audio().history().size(), 0u);
  EXPECT_TRUE(tasks->reports.empty());

  // With the gates open the same picture turns, which shows that the gates had held it back and
  // not some fault in the set-up.
  Tap(picture);
  EXPECT_TRUE(picture.bRotated);
}

}  // namespace
}  // namespace itemtest
