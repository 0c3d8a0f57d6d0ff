// The script runner's expect-log: it finds a line written since the previous expect-log, and keeps
// only the texts the script looks for, however long the game runs and however much it logs.
#include "platform/headless/script_runner.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/harness.h"

namespace {

// Writes one line a frame: "frame N", and "tick" every tenth frame.
class Chatter : public engine::Component {
 public:
  std::string_view TypeName() const override { return "Chatter"; }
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
