// The script runner's expect-log: it finds a line written since the previous expect-log, and keeps
// only the texts the script looks for, however long the game runs and however much it logs.
#include "platform/headless/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/scene/engine.h"
#include "support/harness.h"

namespace {

// Writes one line a frame: "frame N", and "tick" every tenth frame.
class Chatter : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Chatter"; }
  double NextActiveTime(double now) const override { return now; }
  void Update() override {
    ++frames_;
    engine::Log::Info("frame " + std::to_string(frames_));
    if (frames_ % 10 == 0) engine::Log::Info("tick");
  }

 private:
  int frames_ = 0;
};

engine::ScriptCommand Command(const std::string& line) {
  auto parsed = engine::ParseScript(line);
  EXPECT_TRUE(parsed.ok()) << parsed.error;
  return parsed.commands.at(0);
}

}  // namespace

TEST(ScriptRunnerTest, ExpectLogSeesLinesSinceTheLastOneAndKeepsOnlyWhatItLooksFor) {
  test::Harness h;
  h.engine().CreateObject("Chatter").AddComponent<Chatter>();
  std::ostringstream out, err;
  engine::ScriptRunner runner(h.engine(), test::Harness::kDt, out, err);
  EXPECT_EQ(runner.Run({Command("frames 10"), Command("expect-log tick"), Command("expect-log frame 10")}, 0), 1);
  EXPECT_NE(err.str().find("script line 1: expect-log: no log line \"frame 10\" was written since the previous expect-log"),
            std::string::npos)
      << err.str();
  err.str("");
  EXPECT_EQ(runner.Run({Command("frames 10"), Command("expect-log tick"), Command("frames 9"), Command("expect-log frame 29"),
                        Command("frames 20000"), Command("expect-log frame 20029")},
                       0),
            0)
      << err.str();
  // 20,000 frames of lines, and the runner holds the four texts its scripts looked for.
  EXPECT_EQ(runner.keptLogTexts(), 4u);
}

namespace {

// Writes down, each frame, what the input state says of the pads.
class PadWatcher : public engine::Component {
 public:
  std::string_view TypeName() const override { return "PadWatcher"; }
  double NextActiveTime(double now) const override { return now; }
  void Update() override {
    const engine::InputState& in = engine().input;
    std::string line = "pads";
    for (int p : in.pads) line += " " + std::to_string(p);
    line += " | in charge " + std::to_string(in.activePad);
    for (engine::PadButton b : in.padDown) line += " down " + std::string(engine::PadButtonName(b));
    for (engine::PadButton b : in.padHeld) line += " held " + std::string(engine::PadButtonName(b));
    if (in.stick.x != 0 || in.stick.y != 0) line += " stick " + std::to_string(in.stick.x) + "," + std::to_string(in.stick.y);
    if (in.padLost) line += " lost";
    frames.push_back(line);
  }
  std::vector<std::string> frames;
};

}  // namespace

TEST(ScriptRunnerTest, PadCommandsPlugPressHoldAndPushTheStickFrameByFrame) {
  test::Harness h;
  auto& watcher = h.engine().CreateObject("Watcher").AddComponent<PadWatcher>();
  std::ostringstream out, err;
  engine::ScriptRunner runner(h.engine(), test::Harness::kDt, out, err);
  auto parsed = engine::ParseScript("pad a\nstick 0.5,-0.25 0.05\npad-down lb 2\npad-up lb 2\npad unplug 2\npad unplug 0\n");
  ASSERT_TRUE(parsed.ok()) << parsed.error;
  ASSERT_EQ(runner.Run(parsed.commands, 0), 0) << err.str();
  const std::vector<std::string> want = {
      "pads 0 | in charge 0 down a held a",  // pad 0 plugged in as it is first used
      "pads 0 | in charge 0",
      "pads 0 | in charge 0 stick 0.500000,-0.250000",  // 0.05 s: three frames
      "pads 0 | in charge 0 stick 0.500000,-0.250000",
      "pads 0 | in charge 0 stick 0.500000,-0.250000",
      "pads 0 | in charge 0",  // back at rest
      "pads 0 2 | in charge 2 down lb held lb",
      "pads 0 2 | in charge 2",
      "pads 0 | in charge -1 lost",
      "pads | in charge -1",
  };
  EXPECT_EQ(watcher.frames, want);
}
