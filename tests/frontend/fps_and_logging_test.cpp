// The frame-rate readout (interval, mean rate, text and colour bands, frames that took no time)
// and the log-viewer markup helpers.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "frontend/fps_counter.h"
#include "frontend/string_logging_extensions.h"
#include "support/harness.h"

using namespace engine;
using game::Colors;
using game::FPS_Counter;
using S = game::StringLoggingExtensions;

namespace {

// Members are built in declaration order, so the harness must stay first: the engine reference,
// the label and its components all depend on it.
struct FpsFixture : ::testing::Test {
  test::Harness h;
  Engine& e = h.engine();
  SceneObject& label = e.CreateUIObject("FPS");
  Text& text = label.AddComponent<Text>();
  FPS_Counter& counter = label.AddComponent<FPS_Counter>();

  // Runs frames of an exact length, where h.Frames keeps to the harness's own step of 1/60 s.
  void RunAt(float dt, int frames) {
    for (int i = 0; i < frames; ++i) e.Frame(dt);
  }
};

}  // namespace

TEST_F(FpsFixture, SteadySixtyShowsTwiceASecondInGreen) {
  // 28 frames last 0.467 s, just short of the half-second interval, and 32 last 0.533 s, just past
  // it.
  h.Frames(28);
  EXPECT_EQ(text.text, "");
  h.Frames(4);
  EXPECT_EQ(text.text, "60.00 FPS");
  EXPECT_EQ(text.color, FPS_Counter::kSmoothColor);
  // The next reading is the same string, so only an emptied label can show that it was written
  // again, between frames 58 and 62.
  text.text.clear();
  h.Frames(26);
  EXPECT_EQ(text.text, "");
  h.Frames(4);
  EXPECT_EQ(text.text, "60.00 FPS");
}

TEST_F(FpsFixture, RateIsTheMeanOfPerFrameRatesAndSkipsFramesThatTookNoTime) {
  // Four frames of 1/16 s and four of 1/48 s: the mean of the rates is 32, not the 24 of frames over time.
  counter.updateInterval = 1.0f / 16 * 4 + 1.0f / 48 * 4 - 1e-4f;
  // The eight frames last 0.3333 s and the interval is 0.0001 s shorter, so rounding cannot push
  // the reading past the last one. The mean is (4 * 16 + 4 * 48) / 8 = 32.
  RunAt(1.0f / 16, 4);
  // Counted as a ninth frame with rate 0, this would pull the mean down to 256 / 9 = 28.4.
  e.Frame(0);
  RunAt(1.0f / 48, 4);
  EXPECT_EQ(text.text, "32.00 FPS");
  EXPECT_EQ(text.color, FPS_Counter::kSmoothColor);

  counter.updateInterval = 0.5f;
  // The countdown is set along with the interval, so that four frames of 1/8 s, exact in binary,
  // end it precisely.
  counter.timeleft = 0.5f;
  RunAt(1.0f / 8, 4);
  EXPECT_EQ(text.text, "8.00 FPS");
  EXPECT_EQ(text.color, FPS_Counter::kSlowColor);
  RunAt(1.0f / 16, 8);
  EXPECT_EQ(text.text, "16.00 FPS");
  EXPECT_EQ(text.color, FPS_Counter::kPassableColor);
}

TEST(FpsBands, RedBelowFifteenYellowBelowTwentyFiveGreenFrom) {
  const Color yellow{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
  EXPECT_EQ(FPS_Counter::kPassableColor, yellow);
  struct Case {
    float fps;
    Color color;
  };
  for (Case c : {Case{10, {1, 0, 0, 1}}, Case{14.99f, {1, 0, 0, 1}}, Case{15, yellow}, Case{20, yellow}, Case{24.99f, yellow},
                 Case{25, {0, 1, 0, 1}}, Case{60, {0, 1, 0, 1}}}) {
    EXPECT_EQ(FPS_Counter::RateColor(c.fps), c.color) << c.fps;
  }
  // Two decimals are always written: 59.996 rounds up and 7.5 is padded.
  EXPECT_EQ(FPS_Counter::RateText(59.996f), "60.00 FPS");
  EXPECT_EQ(FPS_Counter::RateText(7.5f), "7.50 FPS");
}

TEST(StringLogging, MarkupWrapsTheMessageAndNests) {
  EXPECT_EQ(S::Colored("abc", Colors::red), "<color=red>abc</color>");
  EXPECT_EQ(S::Colored("abc", "#00ff00ff"), "<color=#00ff00ff>abc</color>");
  EXPECT_EQ(S::Sized("abc", 14), "<size=14>abc</size>");
  EXPECT_EQ(S::Bold("abc"), "<b>abc</b>");
  EXPECT_EQ(S::Italics("abc"), "<i>abc</i>");
  EXPECT_EQ(S::Bold(S::Colored("abc", Colors::green)), "<b><color=green>abc</color></b>");
  // The log viewer's markup is exactly what the helpers write.
  EXPECT_EQ(StripMarkup(S::Italics(S::Sized(S::Bold(S::Colored("x", Colors::lime)), 20))), "x");

  EXPECT_EQ(game::ColorName(Colors::aqua), "aqua");
  EXPECT_EQ(game::ColorName(Colors::darkblue), "darkblue");
  EXPECT_EQ(game::ColorName(Colors::lightblue), "lightblue");
  EXPECT_EQ(game::ColorName(Colors::yellow), "yellow");
  EXPECT_EQ(static_cast<int>(Colors::yellow), 20);
  // A value without a name comes back as its digits.
  EXPECT_EQ(game::ColorName(static_cast<Colors>(21)), "21");
}
