// Recording what a player does as an input script that replays the same input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/recorder.h"
#include "engine/scene/engine.h"
#include "platform/headless/script.h"

namespace fs = std::filesystem;
using engine::PlatformEvent;

TEST(RecorderTest, APlayersInputBecomesAScriptThatParsesBackToTheSameInput) {
  fs::path file = fs::temp_directory_path() / ("tidyrooms-record-" + std::to_string(::getpid()) + ".txt");
  {
    app::Recorder rec(file.string());
    ASSERT_TRUE(rec.ok());
    using T = PlatformEvent::Type;
    rec.OnEvent({T::PointerMove, {5, 5}, 0, 0}, 0.1, 720);  // hovering is not recorded
    rec.OnEvent({T::PointerDown, {100, 620}, 0, 0}, 0.5, 720);
    rec.OnEvent({T::PointerMove, {150, 600}, 0, 0}, 0.55, 720);
    rec.OnEvent({T::PointerUp, {200, 600}, 0, 0}, 0.75, 720);
    rec.OnEvent({T::KeyDown, {}, 0, static_cast<int>(engine::KeyCode::Escape)}, 1.0, 720);
    rec.OnEvent({T::KeyDown, {}, 0, static_cast<int>(engine::KeyCode::F11)}, 1.1, 720);  // not a game key
    EXPECT_FALSE(fs::exists(file)) << "the recording is put in place whole, at the end";
    ASSERT_TRUE(rec.Finish()) << rec.error();
  }
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  fs::remove(file);
  auto parsed = engine::ParseScript(ss.str());
  ASSERT_TRUE(parsed.ok()) << parsed.error << "\n" << ss.str();
  using Op = engine::ScriptOp;
  std::vector<Op> ops;
  for (auto& c : parsed.commands) ops.push_back(c.op);
  EXPECT_EQ(ops, (std::vector<Op>{Op::Wait, Op::Press, Op::Wait, Op::Move, Op::Wait, Op::Release, Op::Wait, Op::Key}));
  EXPECT_NEAR(parsed.commands[0].seconds, 0.5, 1e-9);
  // Positions are written from the top-left, as scripts give them.
  EXPECT_EQ(parsed.commands[1].a.point, (engine::Vec2{100, 100}));
  EXPECT_EQ(parsed.commands[5].a.point, (engine::Vec2{200, 120}));
}
