// The room check against the autoplayer: room layouts mutated one piece at a time (a template or
// an anchor taken out, an anchor moved, the drag border moved, the bin moved) are either refused by
// the check, and then not played, or won by the autoplayer, the tutorial included. A layout the
// check lets through that cannot be won is a hole in the check.
#include <gmock/gmock.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/play_fixture.h"
#include "scenes/room_content.h"

namespace playtest {
namespace {

using Json = nlohmann::ordered_json;

std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Mutation {
  std::string what;
  Json layout;
};

// One piece changed at a time.
std::vector<Mutation> Mutations(const Json& good) {
  std::vector<Mutation> out;
  auto add = [&](std::string what, const std::function<void(Json&)>& change) {
    Json j = good;
    change(j);
    out.push_back({std::move(what), std::move(j)});
  };
  for (const auto& t : good["templates"].items()) {
    const std::string name = t.key();
    add("without template " + name, [&](Json& j) { j["templates"].erase(name); });
  }
  const float left = good["dragBorder"]["left"], top = good["dragBorder"]["top"];
  for (const auto& a : good["anchors"].items()) {
    const std::string name = a.key();
    const Json at = a.value();
    add("without anchor " + name, [&](Json& j) { j["anchors"].erase(name); });
    add("anchor " + name + " left of the border", [&](Json& j) { j["anchors"][name] = {left - 40, at[1]}; });
    add("anchor " + name + " above the border", [&](Json& j) { j["anchors"][name] = {at[0], top + 40}; });
  }
  for (float l : {-960.0f, -700.0f, -300.0f, 0.0f, 400.0f})
    for (float t : {540.0f, 320.0f, 200.0f, 0.0f, -300.0f})
      add("drag border at " + std::to_string(l) + ", " + std::to_string(t), [&](Json& j) { j["dragBorder"] = {{"left", l}, {"top", t}}; });
  add("the bin above the border", [&](Json& j) { j["trash"][0]["pos"] = {good["trash"][0]["pos"][0], top + 60}; });
  add("no bin", [&](Json& j) { j["trash"] = Json::array(); });
  return out;
}

struct Outcome {
  int accepted = 0, refused = 0;
};

// Plays room `room` on each mutation; an accepted one must be won, a refused one is not played.
Outcome CheckRoom(int room, bool tutorial, const std::function<bool(const Mutation&)>& pick) {
  const std::filesystem::path file = scenes::RoomLayoutFile(room);
  const std::string original = ReadText(file);
  const Json good = Json::parse(original);
  Outcome o;
  for (const Mutation& m : Mutations(good)) {
    if (!pick(m)) continue;
    SCOPED_TRACE("room " + std::to_string(room) + ": " + m.what);
    scenes::UseRoomLayoutText(room, m.layout.dump(), file.string());
    const bool accepted = scenes::RoomLayoutOf(room).errors.empty();
    PlayWorld p({.room = room, .seed = 3, .tutorial = tutorial, .draw = false});
    if (!accepted) {
      ++o.refused;
      p.Run(1);
      EXPECT_NE(p.engine().failure().find("cannot be played"), std::string::npos) << p.engine().failure();
      continue;
    }
    ++o.accepted;
    p.Play(300);
    EXPECT_EQ(p.player().outcome, game::AutoPlayer::Outcome::won) << ::testing::PrintToString(p.ErrorLines());
    EXPECT_EQ(game::GameData::CompletedTasks, static_cast<int>(game::ItemsData::Room(room).size()));
  }
  scenes::UseRoomLayoutText(room, original, file.string());
  return o;
}

// Room 1 with its tutorial, every mutation.
TEST(LayoutCheckPlayTest, EveryLayoutTheCheckAcceptsIsWonInRoomOneWithTheTutorial) {
  Outcome o = CheckRoom(1, true, [](const Mutation&) { return true; });
  // Both sides are exercised: anchors the table does not use and borders that keep every anchor in
  // reach are accepted, the rest refused.
  EXPECT_GT(o.accepted, 5);
  EXPECT_GT(o.refused, 50);
}

// A room with rubbish to throw away, every mutation.
TEST(LayoutCheckPlayTest, EveryLayoutTheCheckAcceptsIsWonInARoomWithRubbish) {
  Outcome o = CheckRoom(3, false, [](const Mutation&) { return true; });
  EXPECT_GT(o.accepted, 5);
  EXPECT_GT(o.refused, 50);
}

}  // namespace
}  // namespace playtest
