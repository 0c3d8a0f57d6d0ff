// The page's drawing resolution: the device's own while drawn frames keep up with the display,
// a half step down (to no fewer than two device pixels per CSS pixel) for each sample that does not.
#include <gtest/gtest.h>

#include "platform/web/drawing_scale.h"

using engine::web::DrawingScale;

namespace {

// Frames drawn back to back, `ms` apart, from `t`; true when the ratio stepped down meanwhile.
bool Draw(DrawingScale& s, double& t, size_t frames, double ms) {
  bool stepped = false;
  for (size_t i = 0; i < frames; ++i) stepped = s.FrameEnded(t += ms, true) || stepped;
  return stepped;
}

}  // namespace

TEST(DrawingScale, StepsDownWhileTheFramesAreSlowAndNeverBelowTwo) {
  DrawingScale s(3);
  double t = 0;
  EXPECT_FALSE(Draw(s, t, 100, 1000.0 / 60)) << "sixty frames a second hold the device's ratio";
  EXPECT_EQ(s.ratio(), 3);
  EXPECT_TRUE(Draw(s, t, DrawingScale::kSample + 1, 40));
  EXPECT_EQ(s.ratio(), 2.5);
  EXPECT_TRUE(Draw(s, t, DrawingScale::kSample + 2, 30));
  EXPECT_EQ(s.ratio(), 2);
  EXPECT_FALSE(Draw(s, t, 200, 60)) << "two is the floor";
  EXPECT_EQ(s.ratio(), 2);

  DrawingScale low(1.5);
  EXPECT_FALSE(Draw(low, t, 200, 60)) << "a device below the floor keeps its own ratio";
  EXPECT_EQ(low.ratio(), 1.5);
}

TEST(DrawingScale, OnlyFramesDrawnBackToBackAreTimed) {
  DrawingScale s(3);
  double t = 0;
  // A still screen that draws now and then (a clock), and pauses (a hidden tab) between frames.
  for (int i = 0; i < 300; ++i) {
    s.FrameEnded(t += 16, i % 60 == 0);
    if (i % 100 == 99) s.FrameEnded(t += 5000, true);
  }
  EXPECT_EQ(s.ratio(), 3);
  // A few slow frames among quick ones leave the median quick.
  for (int i = 0; i < 90; ++i) s.FrameEnded(t += i % 5 == 0 ? 45 : 16, true);
  EXPECT_EQ(s.ratio(), 3);
}
