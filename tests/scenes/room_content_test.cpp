// The content checker: every room's table against its layout file, its templates and the real room
// scene, so a missing template, anchor, holder or picture is found here and not by a player. Also
// the layout reader's handling of broken files.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/item_key.h"
#include "content/items_data.h"
#include "engine/physics/physics2d.h"
#include "engine/render/sprite_renderer.h"
#include "room/item.h"
#include "room/room_scene.h"
#include "scenes/asset_paths.h"
#include "scenes/room_content.h"
#include "scenes/room_layout.h"
#include "state/game_data.h"
#include "support/harness.h"
#include "support/fresh_statics.h"

namespace {

using engine::SceneObject;
using engine::Vec2;
using game::ItemActionType;
using game::ItemData;

// One world unit is 108 reference units (the screen is 10 units and 1080 reference units tall).
constexpr float kRefPerWorld = 108;
// Anchors in the layout files are in reference units while the item's snap offset is in world
// units, so it is converted before any distance is compared with it. An offset of 0.5 would become
// 54.
const float kSnapRef = game::Item::kDefaultSnapItemOffset * kRefPerWorld;
// Goals of items that could be confused stay this far apart.
constexpr float kMinGoalDistance = 200;
// Members of one holder go through one opening: their goals lie this close to their centre, so a
// drop on the opening reaches each of them.
constexpr float kOpeningRadius = 60;
// The smallest an item may look (40 pixels across on a 720-pixel screen).
constexpr float kMinItemLength = 60;
// Applied to the shorter side after scaling, while the length limit applies to the longer one, so
// a long thin item can pass but a sliver cannot.
constexpr float kMinItemThickness = 25;
// Half an item: an anchor this close to the tool bar puts its item over a slot.
constexpr float kHalfItem = 50;
// The aspect at which PictureScale gives exactly 1. A 4:3 screen gives about 0.969, so the picture
// shrinks a little; 21:9 gives about 1.039, so it grows.
constexpr float kReferenceAspect = 16.0f / 9.0f;

// The actions whose goal is a spot the player has to hit with a drop. Only these take part in the
// goal spacing checks.
bool IsDropTarget(ItemActionType a) { return a == ItemActionType::move || a == ItemActionType::moveAndChangeSprite; }

float Dist(Vec2 a, Vec2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The room picture's scale on a screen of this shape (the controller's fit of the picture).
float PictureScale(float aspect) { return (kReferenceAspect - aspect) * -0.07f + 1; }

// Every template an entry needs: its own, the changed look (also the hint copy's), the alternatives.
std::vector<std::string> TemplatesOf(const std::string& key, const ItemData& d) {
  // ChangedName returns the name itself when there is no separate look, so the comparison keeps
  // the same template from being listed twice. Alternatives are appended as they come and may
  // repeat those of other entries; the caller filters them.
  const std::string name = game::TemplateName(key);
  std::vector<std::string> out{name};
  if (game::ChangedName(name) != name) out.push_back(game::ChangedName(name));
  for (const std::string& alt : game::SplitList(d.PREFAB2, true)) out.push_back(alt);
  return out;
}

// Runs each TEST_P once per room, with the 1-based room number as parameter. SetUp selects the
// room and leaves the tests its item table and its layout, which they compare with each other and
// with what the engine builds from them.
class RoomContent : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The selected room and the item table are static and outlive a single test, so they are
    // cleared first. The order matters: a reset after the next lines would wipe the room just
    // chosen.
    test::ResetGameStatics();
    room = GetParam();
    game::RoomScene::selectedRoom = room;
    game::ItemsData::Init(room);
    table = &game::ItemsData::ActiveRoom();
    // Both pointers refer to data owned elsewhere. They hold for the room selected here, so a test
    // must not switch rooms and go on using them.
    layout = &scenes::RoomLayoutOf(room);
  }

  int room = 0;
  const game::RoomTable* table = nullptr;
  const scenes::RoomLayout* layout = nullptr;
  // Built with the fixture, before SetUp runs, so each test gets its own engine with nothing
  // registered in it yet.
  test::Harness h{7};
};

// The reader collects its errors instead of stopping at the first, and each is reported as a
// separate non-fatal failure, so one run shows everything wrong with a file.
TEST_P(RoomContent, LayoutFileReadsCleanly) {
  for (const std::string& e : layout->errors) ADD_FAILURE() << e;
  EXPECT_FALSE(layout->background.empty()) << "room " << room;
  // Fatal, because the next check dereferences the optional. The shift table counts from 0 and
  // rooms from 1, so room 1 is compared with entry 0.
  ASSERT_TRUE(layout->pictureShift.has_value()) << "room " << room << " gives no pictureShift";
  // The art lines its furniture up with the anchors by the shift the controller gives the picture.
  EXPECT_EQ(*layout->pictureShift, game::RoomScene::kPictureShiftY[room - 1]) << "room " << room;
  EXPECT_FALSE(layout->trash.empty()) << "room " << room << " has no trash bin";
  EXPECT_FALSE(layout->furniture.empty()) << "room " << room << " describes no furniture";
  // Paths in the layout are relative to the asset directory. An empty background fails here too,
  // since the path is then the directory itself and not a regular file.
  EXPECT_TRUE(std::filesystem::is_regular_file(scenes::AssetDir() / layout->background)) << layout->background;
}

// Builds each template through the engine as the game would, then inspects the resulting object.
// This catches mistakes the layout file alone cannot show, such as an unregistered path or a
// component that was not added.
TEST_P(RoomContent, EveryTemplateInstantiatesAsAnItem) {
  // Must come before the first Instantiate, which finds templates by the paths registered here.
  scenes::RegisterRoomContent(h.engine());
  std::set<std::string> checked;
  for (const auto& entry : *table) {
    for (const std::string& name : TemplatesOf(entry.key, entry.value)) {
      // Several entries can share a template, as a look or as an alternative. The insert reports
      // false for a name already seen, so each is built once and a fault is reported once.
      if (!checked.insert(name).second) continue;
      const std::string path = game::ItemTemplatePath(room, name);
      SceneObject* o = h.engine().Instantiate(path);
      ASSERT_NE(o, nullptr) << "room " << room << ": template " << path << " (for " << entry.key << ") is missing";
      auto* sr = o->GetComponent<engine::SpriteRenderer>();
      // The pointer checks that later lines rely on are fatal and end the test for this room; the
      // plain property checks are not, so several can be reported for one template.
      ASSERT_NE(sr, nullptr) << path << " has no sprite";
      ASSERT_TRUE(sr->sprite) << path << " has no picture";
      EXPECT_TRUE(std::filesystem::is_regular_file(sr->sprite->file)) << path << ": picture '" << sr->sprite->file << "' not on disk";
      EXPECT_EQ(sr->sortingLayerName, "Default") << path;
      EXPECT_NE(o->GetComponent<engine::BoxCollider2D>(), nullptr) << path << " has no collider";
      EXPECT_NE(o->GetComponent<game::Item>(), nullptr) << path << " has no Item";
      EXPECT_EQ(o->name, name) << path;
      for (SceneObject* child : o->children()) {
        auto* csr = child->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(csr, nullptr) << path << ": child " << child->name << " has no sprite (a fading item colours its children)";
        EXPECT_TRUE(std::filesystem::is_regular_file(csr->sprite->file)) << path << "/" << child->name;
      }
      // Removes the instance before the next one is built, so the checks do not fill the scene
      // with items.
      h.engine().Destroy(o);
    }
  }
  // Bins are described only in the layout and not in the item table, so the loop above does not
  // reach their pictures.
  for (const scenes::TrashBin& t : layout->trash)
    EXPECT_TRUE(std::filesystem::is_regular_file(scenes::AssetDir() / t.sprite)) << "room " << room << ": " << t.sprite;
}

TEST_P(RoomContent, ItemsLookTheirSizeOnScreen) {
  for (const auto& entry : *table) {
    const scenes::ItemTemplate* t = layout->Template(game::TemplateName(entry.key));
    ASSERT_NE(t, nullptr) << "room " << room << ": no template for " << entry.key;
    // The size seen in play is the template's size times the entry's scale. A 100 x 50 template at
    // scale 0.5 gives 50 x 25: thick enough at 25, but too short, as the longer side must reach
    // 60.
    const float w = t->size.x * entry.value.SCALE.x, hgt = t->size.y * entry.value.SCALE.y;
    EXPECT_GE(std::max(w, hgt), kMinItemLength) << "room " << room << ": " << entry.key << " is " << w << " x " << hgt;
    EXPECT_GE(std::min(w, hgt), kMinItemThickness) << "room " << room << ": " << entry.key << " is " << w << " x " << hgt;
    // Both values come from the template before scaling, so the comparison does not depend on the
    // entry's scale. A collider larger than the picture would let the player grab an item beside
    // where it is drawn.
    EXPECT_LE(t->collider.x, t->size.x) << "room " << room << ": " << entry.key << "'s collider is wider than its picture";
    EXPECT_LE(t->collider.y, t->size.y) << "room " << room << ": " << entry.key << "'s collider is taller than its picture";
  }
}

TEST_P(RoomContent, HoldersAreTemplatesOfTheRoom) {
  // Holders are written as template names, not entry keys, so the set holds template names. It is
  // filled in a pass of its own because a holder may stand later in the table than its member.
  std::set<std::string> names;
  for (const auto& entry : *table) names.insert(game::TemplateName(entry.key));
  for (const auto& entry : *table) {
    // An empty holder means the item belongs to none, so there is nothing to look up.
    if (entry.value.ITEM_HOLDER.empty()) continue;
    EXPECT_TRUE(names.count(entry.value.ITEM_HOLDER)) << "room " << room << ": " << entry.key << "'s holder "
                                                      << entry.value.ITEM_HOLDER << " is no item of the room";
    EXPECT_NE(layout->Template(entry.value.ITEM_HOLDER), nullptr) << "room " << room << ": holder " << entry.value.ITEM_HOLDER;
  }
}

TEST_P(RoomContent, AnchorsExistInTheRoomAndHintLayers) {
  scenes::RegisterRoomScene(h.engine());
  // The scene is built for the room that SetUp selected, so it has to be registered and loaded
  // before any lookup by path.
  h.engine().LoadSceneNow("Room");
  const std::string n = std::to_string(room);
  // Gives paths such as ImageBG/Room1/E3. The same anchor name is looked up under the play layer
  // and under the hint layer, which have separate objects for it.
  auto find = [&](const std::string& layer, const std::string& anchor) { return h.engine().Find(layer + "/Room" + n + "/" + anchor); };
  for (const auto& entry : *table) {
    const ItemData& d = entry.value;
    std::vector<std::string> anchors = game::SplitList(d.START_POS_ANCHORS, false);
    // The goal anchor is asked for only when the action has a goal; for other actions the field
    // need not name anything.
    if (game::Item::HasGoal(d.ACTION)) anchors.push_back(d.END_POS_ANCHOR);
    for (const std::string& alt : game::SplitList(d.END_POS_ANCHOR2, true)) anchors.push_back(alt);
    for (const std::string& a : anchors)
      EXPECT_NE(find("ImageBG", a), nullptr) << "room " << room << ": anchor ImageBG/Room" << n << "/" << a << " (" << entry.key << ")";
    // Hint copies hang under the goal, or under the start of an item that only turns.
    std::vector<std::string> hints;
    if (game::Item::HasGoal(d.ACTION)) hints.push_back(d.END_POS_ANCHOR);
    // Assigned rather than appended: for a turning item the start anchors replace whatever the
    // list held.
    if (d.ACTION == ItemActionType::rotate) hints = game::SplitList(d.START_POS_ANCHORS, false);
    for (const std::string& a : hints)
      EXPECT_NE(find("HelpImageBG", a), nullptr) << "room " << room << ": hint anchor HelpImageBG/Room" << n << "/" << a;
  }
  // The bins are on the trash layer, in this room's container.
  SceneObject* bin = find("ImageBG", "Trash");
  // Fatal because the next two lines use the bin. Its layer is compared by number, looked up by
  // name, so the test does not depend on how layers are numbered.
  ASSERT_NE(bin, nullptr) << "room " << room;
  EXPECT_EQ(bin->layer, h.engine().physics().NameToLayer("Trash"));
  EXPECT_NE(bin->GetComponent<engine::BoxCollider2D>(), nullptr);
}

TEST_P(RoomContent, AnchorsLieInThePlayArea) {
  ASSERT_TRUE(layout->dragBorder.has_value()) << "room " << room;
  // The border is stored as a point: x is the left limit and y the top limit. Anchors have to lie
  // right of x and below y, since y grows upwards here.
  const Vec2 border = *layout->dragBorder;
  // Picture coordinates have their origin in the centre, so a point is on the picture when each
  // coordinate's absolute value is at most half the size.
  const Vec2 half = scenes::room_layout::kPictureSize / 2;
  // The tool bar's corner in picture units, on the narrowest screen (4:3), where it reaches furthest in.
  const float s = PictureScale(4.0f / 3.0f);
  // This is -720, half the width of a 4:3 screen 1080 units tall. Less half an item, an anchor may
  // appear at most 670 from the centre, which is about 691 in picture units after dividing by the
  // scale of 0.969.
  const float screenLeft = -540 * 4.0f / 3.0f;
  // The bar is placed in screen units but anchors are in picture units, so its right and top edges
  // are divided by the picture's scale before they are compared.
  const float barRight = (screenLeft + scenes::room_layout::kMargin + 3 * scenes::room_layout::kSlotPitch) / s;
  const float barTop = (-540 + scenes::room_layout::kMargin + scenes::room_layout::kSlotSize) / s;
  for (const auto& [name, p] : layout->anchors) {
    EXPECT_GT(p.x, border.x) << "room " << room << ": " << name << " lies left of the drag border";
    EXPECT_LT(p.y, border.y) << "room " << room << ": " << name << " lies above the drag border";
    EXPECT_LE(std::abs(p.x), half.x) << "room " << room << ": " << name << " lies off the picture";
    EXPECT_LE(std::abs(p.y), half.y) << "room " << room << ": " << name << " lies off the picture";
    // The picture is cut at the sides of a 4:3 screen.
    EXPECT_LE(std::abs(p.x) * s, -screenLeft - kHalfItem) << "room " << room << ": " << name << " is off a 4:3 screen";
    // Both conditions must hold for a clash: an anchor right of the bar may be as low as it likes,
    // and one above it may be as far left as the other checks allow.
    EXPECT_FALSE(p.x < barRight + kHalfItem && p.y < barTop + kHalfItem) << "room " << room << ": " << name << " is under the tool bar";
  }
  // The drag border itself keeps items below the HUD's top strip.
  EXPECT_LE(border.y * PictureScale(21.0f / 9.0f), 540 - scenes::room_layout::kTopStrip + kHalfItem) << "room " << room;
}

TEST_P(RoomContent, GoalsAreApartAndStartsAwayFromThem) {
  struct Goal {
    std::string anchor, key, holder;
    Vec2 at;
  };
  std::vector<Goal> goals;
  for (const auto& entry : *table) {
    const ItemData& d = entry.value;
    // Items that are not dropped on a goal have no spot to confuse with another, so they are left
    // out of the spacing checks.
    if (!IsDropTarget(d.ACTION)) continue;
    const Vec2* g = layout->Anchor(d.END_POS_ANCHOR);
    ASSERT_NE(g, nullptr) << "room " << room << ": " << d.END_POS_ANCHOR;
    goals.push_back({d.END_POS_ANCHOR, entry.key, d.ITEM_HOLDER, *g});
    for (const std::string& a : game::SplitList(d.START_POS_ANCHORS, false)) {
      const Vec2* s = layout->Anchor(a);
      ASSERT_NE(s, nullptr) << "room " << room << ": " << a;
      // Every possible start is checked, since an item starting within snap distance would already
      // be at its goal before the player moved it.
      EXPECT_GT(Dist(*s, *g), kSnapRef) << "room " << room << ": " << entry.key << " starts on " << a << " within reach of its goal "
                                        << d.END_POS_ANCHOR;
    }
  }
  // Starting j after i compares each pair once and never a goal with itself.
  for (size_t i = 0; i < goals.size(); ++i)
    for (size_t j = i + 1; j < goals.size(); ++j) {
      const Goal &a = goals[i], &b = goals[j];
      // Members of one holder share its opening instead (checked below).
      if (!a.holder.empty() && a.holder == b.holder) continue;
      // The distance is a straight line and the limit is inclusive: goals 120 apart in x and 160
      // in y are exactly 200 apart and pass. The holder must be non-empty for the skip above, or
      // two items without a holder would count as sharing one.
      EXPECT_GE(Dist(a.at, b.at), kMinGoalDistance) << "room " << room << ": goals " << a.anchor << " (" << a.key << ") and " << b.anchor
                                                    << " (" << b.key << ") are too close";
    }
  // Holds pointers into goals, which is complete by now; adding to that vector later would leave
  // them dangling.
  std::map<std::string, std::vector<const Goal*>> byHolder;
  for (const Goal& g : goals)
    if (!g.holder.empty()) byHolder[g.holder].push_back(&g);
  for (const auto& [holder, members] : byHolder) {
    Vec2 c{};
    for (const Goal* g : members) c = c + g->at;
    // The centre is the mean of the members' goals. Two goals 100 apart are each 50 from it and
    // pass; 130 apart they are 65 away and fail. A single member is its own centre. No list is
    // empty, as each is created by adding a member.
    c = c / static_cast<float>(members.size());
    for (const Goal* g : members)
      EXPECT_LE(Dist(g->at, c), kOpeningRadius) << "room " << room << ": " << g->key << "'s goal " << g->anchor << " is off "
                                                << holder << "'s opening";
  }
}

// The end of Range is exclusive, hence the + 1 to include the last room. The generator makes test
// names end in Room3 rather than a bare index.
INSTANTIATE_TEST_SUITE_P(Rooms, RoomContent, ::testing::Range(1, scenes::kRoomCount + 1),
                         [](const ::testing::TestParamInfo<int>& i) { return "Room" + std::to_string(i.param); });

// ---- the reader ----

struct BrokenCase {
  // Only used in the failure message, to tell which case went wrong.
  const char* what;
  const char* text;
  const char* expectedError;  // a piece of one error line
};

// The order matters: the test below picks the bad anchor and bad template cases by index 4 and 5,
// so new cases belong after them. Most texts are also short of other fields and raise further
// errors; a case only asks that the expected one is among them.
const BrokenCase kBroken[] = {
    {"not JSON", "{ \"room\": 1,", "t.json: (file): not valid JSON"},
    {"not an object", "[1, 2]", "t.json: (top): expected an object"},
    {"missing fields", "{\"room\": 1}", "t.json: anchors: missing"},
    {"wrong room", "{\"room\": 2, \"background\": \"b.svg\", \"anchors\": {}, \"trash\": [], \"dragBorder\": {\"left\": 0, \"top\": 0}, \"templates\": {}}",
     "t.json: room: says 2 in the file of room 1"},
    {"bad anchor", "{\"room\": 1, \"anchors\": {\"A1\": [1], \"A2\": [3, 4]}}", "t.json: anchors.A1: expected [x, y]"},
    {"bad template", "{\"room\": 1, \"templates\": {\"Cup\": {\"sprite\": \"c.svg\", \"size\": [0, 2]}, \"Pan\": {\"size\": [1, 1]}}}",
     "t.json: templates.Cup.size: must be positive"},
    {"template without picture", "{\"room\": 1, \"templates\": {\"Pan\": {\"size\": [1, 1]}}}", "t.json: templates.Pan.sprite: missing"},
    {"bad trash", "{\"room\": 1, \"trash\": [{\"pos\": [1, 2], \"size\": \"big\", \"sprite\": \"t.svg\"}]}", "t.json: trash[0].size: expected [x, y]"},
    {"bad border", "{\"room\": 1, \"dragBorder\": {\"left\": \"far\", \"top\": 3}}", "t.json: dragBorder: left and top must be numbers"},
    // Numbers that are finite in the file but far past the play area, or past a float.
    {"far anchor", "{\"room\": 1, \"anchors\": {\"A6\": [4e11, 55]}}", "t.json: anchors.A6: must lie within [-1300, -650] to [1300, 650]"},
    {"anchor past a float", "{\"room\": 1, \"anchors\": {\"A6\": [1e60, 0]}}", "t.json: anchors.A6: must lie within"},
    {"huge trash", "{\"room\": 1, \"trash\": [{\"pos\": [1, 2], \"size\": [1e9, 1], \"sprite\": \"t.svg\"}]}", "t.json: trash[0].size: must lie within"},
    {"huge item", "{\"room\": 1, \"templates\": {\"Cup\": {\"sprite\": \"c.svg\", \"size\": [2, 9e15]}}}", "t.json: templates.Cup.size: must lie within"},
    {"far border", "{\"room\": 1, \"dragBorder\": {\"left\": -1e39, \"top\": 3}}", "t.json: dragBorder.left: must be a number from -1300 to 1300"},
    {"far shift", "{\"room\": 1, \"pictureShift\": 1e300}", "t.json: pictureShift: must be a number from -650 to 650"},
    {"huge order", "{\"room\": 1, \"templates\": {\"Cup\": {\"sprite\": \"c.svg\", \"size\": [1, 1], \"order\": 9999999999999}}}",
     "t.json: templates.Cup.order: must be a whole number"},
    {"huge furniture", "{\"room\": 1, \"furniture\": [{\"name\": \"bed\", \"rect\": [0, 0, 1e20, 5]}]}", "t.json: furniture[0].rect size: must lie within"},
    {"deeply nested", "{\"room\": 1, \"anchors\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]}",
     "t.json: (file): nested more than 32 levels deep"},
};

TEST(RoomContentReader, BrokenFilesAreReportedAndKeepWhatIsGood) {
  for (const BrokenCase& c : kBroken) {
    // The name given here is the prefix of each error line, and 1 is the room the file is supposed
    // to describe, which is why the text that says room 2 is refused.
    scenes::RoomLayout l = scenes::ParseRoomLayout(c.text, "t.json", 1);
    bool found = false;
    for (const std::string& e : l.errors) found = found || e.find(c.expectedError) != std::string::npos;
    EXPECT_TRUE(found) << c.what << ": no error containing '" << c.expectedError << "'";
  }
  // The good pieces of a broken file are kept.
  scenes::RoomLayout partial = scenes::ParseRoomLayout(kBroken[4].text, "t.json", 1);
  // In that text A1 has one number and A2 has two, so only A1 is dropped.
  ASSERT_NE(partial.Anchor("A2"), nullptr);
  EXPECT_EQ(*partial.Anchor("A2"), (Vec2{3, 4}));
  EXPECT_EQ(partial.Anchor("A1"), nullptr);
  scenes::RoomLayout templates = scenes::ParseRoomLayout(kBroken[5].text, "t.json", 1);
  // Both templates there are faulty, Cup by its zero width and Pan by its missing sprite, so
  // neither is kept and the list ends up empty.
  EXPECT_EQ(templates.Template("Cup"), nullptr);
  EXPECT_EQ(templates.templates.size(), 0u);
}

TEST(RoomContentReader, ReadsEveryFieldAndItsDefaults) {
  const char* text = R"({"room": 3, "theme": "kitchen", "background": "art/room3/BG.svg", "pictureShift": -30,
    "furniture": [{"name": "shelf", "rect": [1, 2, 30, 40]}],
    "anchors": {"E2": [5, 6], "A1": [-1.5, 2]},
    "trash": [{"pos": [7, 8], "size": [100, 200], "sprite": "art/common/TrashBin.svg"}],
    "dragBorder": {"left": -700, "top": 330},
    "templates": {"Cup": {"sprite": "art/room3/Cup.svg", "size": [2, 4]},
                  "Lamp": {"sprite": "l.svg", "size": [1, 1], "collider": [0.5, 0.6], "colliderOffset": [0.1, 0.2],
                           "pivot": [0.5, 0], "order": 2, "snap": 2.5,
                           "children": [{"name": "Drops", "sprite": "d.svg", "size": [0.4, 0.3], "offset": [0, -0.4]}]}}})";
  scenes::RoomLayout l = scenes::ParseRoomLayout(text, "room3.json", 3);
  // The message after << is evaluated only on failure, so front() is not called on an empty list.
  EXPECT_TRUE(l.errors.empty()) << l.errors.front();
  EXPECT_EQ(l.theme, "kitchen");
  EXPECT_EQ(l.pictureShift, -30);
  ASSERT_EQ(l.anchors.size(), 2u);
  // E2 comes first in the text though A1 sorts before it, so this fails if the reader ever goes
  // through a container sorted by name.
  EXPECT_EQ(l.anchors[0].first, "E2");  // file order is drawing order
  EXPECT_EQ(l.anchors[1].second, (Vec2{-1.5f, 2}));
  ASSERT_EQ(l.trash.size(), 1u);
  // Without a collider, the reader takes 0.82 of the picture's size: 100 becomes 82 here, and the
  // cup's height of 4 becomes 3.28 below.
  EXPECT_NEAR(l.trash[0].collider.x, 82, 1e-3);  // a bit smaller than the picture when not given
  EXPECT_EQ(l.dragBorder, (Vec2{-700, 330}));
  const scenes::ItemTemplate* cup = l.Template("Cup");
  ASSERT_NE(cup, nullptr);
  EXPECT_NEAR(cup->collider.y, 3.28f, 1e-4);
  // A snap distance that is not given stays unset instead of being filled with a number, so users
  // of the template can tell the two apart.
  EXPECT_FALSE(cup->snap.has_value());
  const scenes::ItemTemplate* lamp = l.Template("Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->collider, (Vec2{0.5f, 0.6f}));
  EXPECT_EQ(lamp->pivot, (Vec2{0.5f, 0}));
  EXPECT_EQ(lamp->order, 2);
  EXPECT_EQ(lamp->snap, 2.5f);
  ASSERT_EQ(lamp->children.size(), 1u);
  // The child gives no order in the text, so this is the default.
  EXPECT_EQ(lamp->children[0].order, 1);
  EXPECT_EQ(lamp->children[0].offset, (Vec2{0, -0.4f}));
}

// The two layouts that were played though they could not be won: room 1 without the tutorial's
// cobweb, and a drag border at 0 that leaves goals out of reach; and what else the table needs.
TEST(RoomContentReader, ALayoutShortOfWhatItsTableNeedsIsRefused) {
  const std::filesystem::path file = scenes::RoomLayoutFile(1);
  std::ifstream in(file);
  // The real file of room 1 is the starting point, so each case differs from a winnable room by
  // one change. The ordered variant keeps the keys in file order through the edit and the dump.
  const nlohmann::ordered_json good = nlohmann::ordered_json::parse(in);
  struct Case {
    const char* what;
    // Edits the document in place; the loop hands it a fresh copy.
    std::function<void(nlohmann::ordered_json&)> change;
    std::string error;  // "" for none
  } cases[] = {
      {"as shipped", [](auto&) {}, ""},
      {"no Cobweb", [](auto& j) { j["templates"].erase("Cobweb"); }, "templates: missing what the room's items are made of: Cobweb"},
      {"no changed look", [](auto& j) { j["templates"].erase("Blanket_B"); }, "templates: missing what the room's items are made of: Blanket_B"},
      {"no anchor", [](auto& j) { j["anchors"].erase("E3"); }, "anchors: missing where the room's items start or go: E3"},
      {"border top 0", [](auto& j) { j["dragBorder"]["top"] = 0; }, "dragBorder: leaves anchors out of a dragged item's reach (left of -710 or above 0): "},
      {"border left 0", [](auto& j) { j["dragBorder"]["left"] = 0; }, "dragBorder: leaves anchors out of a dragged item's reach (left of 0 or above 340): "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Copied for each case, so an erased template or moved border does not carry over into the
    // next one.
    nlohmann::ordered_json j = good;
    c.change(j);
    scenes::RoomLayout l = scenes::ParseRoomLayout(j.dump(), file.string(), 1);
    ASSERT_TRUE(l.errors.empty()) << l.errors.front();  // the file itself reads
    // Reading and checking are separate steps. The parser accepts each changed text as well
    // formed; only this call compares the layout with what the room's items need and adds to the
    // same error list.
    scenes::CheckRoomLayout(l);
    if (c.error.empty()) {
      EXPECT_TRUE(l.errors.empty()) << l.errors.front();
    } else {
      // Exactly one error is expected, so a single missing piece must not set off further
      // complaints.
      ASSERT_EQ(l.errors.size(), 1u);
      // A search limited to position 0 that returns 0 means the line starts with the text. The
      // rest is left open, because the border errors go on to name the anchors out of reach.
      EXPECT_EQ(l.errors[0].rfind(file.string() + ": " + c.error, 0), 0u) << l.errors[0];
    }
  }
}

}  // namespace
