// What the window draws, read back pixel by pixel on the offscreen driver: sprites from SVG files,
// order, tint and alpha, turns and mirroring, the fill cut, clip rectangles, text, broken files
// and the screenshot file.
#if TR_HAVE_SDL
#include <SDL_image.h>
#include <sys/stat.h>

#include <map>

#include "platform/sdl/sdl_fixture.h"
#include "platform/sdl/sdl_painter.h"
#include "platform/sdl/svg_raster.h"

namespace engine::sdltest {
namespace {

using Kind = DrawCommand::Kind;

// Red covers x 60 to 140 and green x 100 to 180, both y 80 to 160. So x 75 is red alone, x 125
// lies under both and has to show the later one, and the last two points are outside both.
TEST_F(SdlWindowTest, LaterCommandsCoverEarlierOnesAndTheRestIsTheClearColour) {
  DrawList list = Black();
  list.clearColor = {0, 0, 1, 1};
  DrawCommand red = Placed(Kind::Sprite, {100, 120}, {80, 80});
  red.sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  DrawCommand green = Placed(Kind::Rect, {140, 120}, {80, 80});
  green.color = {0, 1, 0, 1};
  list.commands = {red, green};
  FrameImage f = Show(list);
  EXPECT_TRUE(Near(f.At(75, 120), 1, 0, 0)) << Describe(f.At(75, 120));
  EXPECT_TRUE(Near(f.At(125, 120), 0, 1, 0)) << "the later command is on top: " << Describe(f.At(125, 120));
  EXPECT_TRUE(Near(f.At(260, 120), 0, 0, 1)) << Describe(f.At(260, 120));
  EXPECT_TRUE(Near(f.At(100, 30), 0, 0, 1)) << Describe(f.At(100, 30));
}

TEST_F(SdlWindowTest, SpritesAreTintedAndHalfAlphaBlendsHalfway) {
  DrawList list = Black();
  DrawCommand tinted = Placed(Kind::Sprite, {80, 120}, {60, 60});
  tinted.sprite = SpriteOf(SolidSvg("white.svg", "#ffffff"));
  // A tint multiplies the picture's colours, so on white it comes out as itself.
  tinted.color = {0, 0.5f, 1, 1};
  DrawCommand half = Placed(Kind::Rect, {240, 120}, {60, 60});
  half.color = {1, 1, 1, 0.5f};
  // Copied from the tinted command so that both draw the same picture; the second frame position
  // and colour must not be influenced by the first tint.
  DrawCommand halfSprite = tinted;
  halfSprite.toScreen = Placed(Kind::Sprite, {160, 200}, {40, 40}).toScreen;
  halfSprite.color = {1, 1, 1, 0.5f};
  list.commands = {tinted, half, halfSprite};
  FrameImage f = Show(list);
  EXPECT_TRUE(Near(f.At(80, 120), 0, 0.5f, 1)) << Describe(f.At(80, 120));
  // Half-transparent white over black gives 0.5. The closer tolerance of 0.02 still leaves room
  // for rounding to a byte, as 128 / 255 is 0.502.
  EXPECT_TRUE(Near(f.At(240, 120), 0.5f, 0.5f, 0.5f, 0.02f)) << Describe(f.At(240, 120));
  EXPECT_TRUE(Near(f.At(160, 200), 0.5f, 0.5f, 0.5f, 0.02f)) << Describe(f.At(160, 200));
}

// A bar 160 long and 12 thick, turned by 90 degrees, covers x 154 to 166 and y 40 to 200. The
// points 60 above and below the centre are inside it, and those 60 to either side would be white
// only if the turn were lost.
TEST_F(SdlWindowTest, TurnedBarsCoverWhatIsAboveTheirCentreNotBeside) {
  std::string file = SolidSvg("bar.svg", "#ffffff");
  for (Kind kind : {Kind::Rect, Kind::Sprite}) {
    SCOPED_TRACE(kind == Kind::Rect ? "rectangle" : "sprite");
    DrawList list = Black();
    DrawCommand bar = Placed(kind, {160, 120}, {160, 12}, 90);
    if (kind == Kind::Sprite) bar.sprite = SpriteOf(file);
    list.commands = {bar};
    FrameImage f = Show(list);
    EXPECT_TRUE(Near(f.At(160, 120 - 60), 1, 1, 1)) << Describe(f.At(160, 60));
    EXPECT_TRUE(Near(f.At(160, 120 + 60), 1, 1, 1)) << Describe(f.At(160, 180));
    EXPECT_TRUE(Near(f.At(160 + 60, 120), 0, 0, 0)) << Describe(f.At(220, 120));
    EXPECT_TRUE(Near(f.At(160 - 60, 120), 0, 0, 0)) << Describe(f.At(100, 120));
  }
}

// Four coloured quarters show which way up and which way round a picture is drawn.
TEST_F(SdlWindowTest, MirroredSpritesAreFlippedSideToSideAndStayUpright) {
  // SVG counts y downwards, so red is the upper left quarter, green the upper right, blue the
  // lower left and yellow the lower right.
  SpritePtr quarters = SpriteOf(WriteSvg("quarters.svg",
                                         "<rect width=\"32\" height=\"32\" fill=\"#ff0000\"/>"
                                         "<rect x=\"32\" width=\"32\" height=\"32\" fill=\"#00ff00\"/>"
                                         "<rect y=\"32\" width=\"32\" height=\"32\" fill=\"#0000ff\"/>"
                                         "<rect x=\"32\" y=\"32\" width=\"32\" height=\"32\" fill=\"#ffff00\"/>"));
  // Two corners are enough: the four cases each expect a different pair of colours on the left
  // side.
  struct Case {
    const char* name;
    float degrees;
    bool mirrored;
    Color topLeft, bottomLeft;
  };
  const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, yellow{1, 1, 0, 1};
  // The mirroring comes before the turn. Mirrored, the rows read green, red and yellow, blue; a
  // quarter turn clockwise then brings the lower left, yellow, to the upper left and the lower
  // right, blue, to the lower left. Turning first and mirroring afterwards would give red over
  // green instead.
  for (const Case& c : {Case{"plain", 0, false, red, blue}, Case{"mirrored", 0, true, green, yellow},
                        Case{"turned a quarter clockwise", 90, false, blue, yellow}, Case{"mirrored and turned", 90, true, yellow, blue}}) {
    SCOPED_TRACE(c.name);
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {100, 100}, c.degrees, c.mirrored);
    cmd.sprite = quarters;
    list.commands = {cmd};
    FrameImage f = Show(list);
    // The picture covers 110 to 210 across and 70 to 170 down, so these points are the middles of
    // its two left quarters, well away from the blended edges.
    EXPECT_TRUE(Near(f.At(135, 95), c.topLeft.r, c.topLeft.g, c.topLeft.b)) << Describe(f.At(135, 95));
    EXPECT_TRUE(Near(f.At(135, 145), c.bottomLeft.r, c.bottomLeft.g, c.bottomLeft.b)) << Describe(f.At(135, 145));
  }
}

// The sprite spans x 30 to 150 and half of it ends at 90, so 45 is drawn and 135 is not. The bar
// spans 60 to 260 and a quarter of it ends at 110, so 80 is drawn and 120 is not.
TEST_F(SdlWindowTest, FillShowsOnlyThatFractionFromTheLeft) {
  DrawList list = Black();
  DrawCommand sprite = Placed(Kind::Sprite, {90, 80}, {120, 40});
  sprite.sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  sprite.fill = 0.5f;
  DrawCommand bar = Placed(Kind::Rect, {160, 180}, {200, 20});
  bar.color = {0, 1, 0, 1};
  bar.fill = 0.25f;
  list.commands = {sprite, bar};
  FrameImage f = Show(list);
  EXPECT_TRUE(Near(f.At(45, 80), 1, 0, 0)) << Describe(f.At(45, 80));
  EXPECT_TRUE(Near(f.At(135, 80), 0, 0, 0)) << Describe(f.At(135, 80));
  EXPECT_TRUE(Near(f.At(80, 180), 0, 1, 0)) << Describe(f.At(80, 180));
  EXPECT_TRUE(Near(f.At(120, 180), 0, 0, 0)) << Describe(f.At(120, 180));
}

// The sprite spans x 110 to 210 and the clip ends at 160, so x 190 is inside the picture but cut
// away. The green rectangle lies outside the clip and would vanish if the clip stayed set for the
// next command.
TEST_F(SdlWindowTest, ClipRectangleCutsTheSpriteAndEndsWithIt) {
  DrawList list = Black();
  DrawCommand clipped = Placed(Kind::Sprite, {160, 120}, {100, 100});
  clipped.sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  clipped.clipped = true;
  clipped.clip = {110, 70, 50, 100};  // the left half
  DrawCommand after = Placed(Kind::Rect, {250, 120}, {40, 40});
  after.color = {0, 1, 0, 1};
  list.commands = {clipped, after};
  FrameImage f = Show(list);
  EXPECT_TRUE(Near(f.At(130, 120), 1, 0, 0)) << Describe(f.At(130, 120));
  EXPECT_TRUE(Near(f.At(190, 120), 0, 0, 0)) << Describe(f.At(190, 120));
  EXPECT_TRUE(Near(f.At(250, 120), 0, 1, 0)) << "the clip ends with its command: " << Describe(f.At(250, 120));
}

TEST_F(SdlWindowTest, TextIsDrawnInItsColourAtItsAlignmentInsideItsBox) {
  // Counts the pixels whose red is above half, with the upper limits left out. The text's red is
  // full and the background's is zero, so faint edge pixels are not counted.
  auto inkIn = [](const FrameImage& f, int x0, int x1, int y0, int y1) {
    int ink = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x)
        if (f.At(x, y).r > 0.5f) ++ink;
    return ink;
  };
  for (TextAlign align : {TextAlign::MiddleLeft, TextAlign::MiddleRight}) {
    bool left = align == TextAlign::MiddleLeft;
    SCOPED_TRACE(left ? "left" : "right");
    DrawList list = Black();
    DrawCommand text = Placed(Kind::Text, {160, 60}, {300, 60});  // x 10..310, y 30..90
    text.text = "Tidy";
    text.fontSize = 32;
    text.align = align;
    text.color = {1, 0.2f, 0.2f, 1};
    list.commands = {text};
    FrameImage f = Show(list);
    // These are the outer 100 pixels at either end of the box. The word is short enough at this
    // size to stay out of the far end, so ink there would mean that the alignment was ignored.
    int leftInk = inkIn(f, 10, 110, 30, 90), rightInk = inkIn(f, 210, 310, 30, 90);
    // A low threshold, so the test does not hang on the exact shape of the letters.
    EXPECT_GT(left ? leftInk : rightInk, 50);
    EXPECT_EQ(left ? rightInk : leftInk, 0);
    EXPECT_EQ(inkIn(f, 0, kWidth, 100, kHeight), 0) << "nothing outside the box";
  }
}

TEST_F(SdlWindowTest, TextsOfEverySizeAndWeightShareOneFaceEachAndLookTheSameInAnyOrder) {
  // Ink rows of the part of the frame between y0 and y1.
  auto inkRows = [](const FrameImage& f, int y0, int y1) {
    // Counts a row once however much ink it holds, which measures the height of the letters and
    // not their weight.
    int rows = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (f.At(x, y).r > 0.5f) {
          ++rows;
          break;
        }
    return rows;
  };
  // Boxes 70 high centred at y 40, 120 and 200 span 5 to 75, 85 to 155 and 165 to 235, so the
  // three texts never overlap and can be measured apart.
  auto text = [](float y, float pixels, bool bold) {
    DrawCommand t = Placed(Kind::Text, {160, y}, {300, 70});
    t.text = "Tidy";
    t.fontSize = pixels;
    t.bold = bold;
    t.color = {1, 1, 1, 1};
    return t;
  };
  DrawList list = Black();
  list.commands = {text(40, 14, false), text(120, 48, true), text(200, 48, false)};
  FrameImage first = Show(list);
  int small = inkRows(first, 5, 75), big = inkRows(first, 85, 155);
  EXPECT_GT(small, 5);
  EXPECT_GT(big, 2 * small) << "each text has its own size";
  int boldInk = 0, regularInk = 0;
  // Rows 85 to 159 belong to the bold text and 160 to 234 to the regular one. Both have the same
  // letters at the same size, so a difference in ink comes from the weight.
  for (int y = 85; y < 235; ++y)
    for (int x = 0; x < kWidth; ++x) (y < 160 ? boldInk : regularInk) += first.At(x, y).r > 0.5f ? 1 : 0;
  EXPECT_GT(boldInk, regularInk) << "bold is heavier";
  // The same texts made afresh in the other order (each face set to the other sizes in turn):
  // the same pixels.
  Painter fresh(platform->renderer(), PainterOptions{});
  // Because the boxes do not overlap, the order of drawing may not change a single byte. A face
  // left at the size of the text before it would show up here.
  std::reverse(list.commands.begin(), list.commands.end());
  fresh.Draw(list);
  // The second painter draws without presenting, so its frame is read from the renderer and not
  // from the platform's last frame.
  EXPECT_EQ(ReadBack().rgba, first.rgba);
  EXPECT_EQ(LinesNaming("font"), 0);
}

TEST_F(SdlWindowTest, LinesTooBigForTheirBoxAreDrawnSmallerUntilTheyFitAndJapaneseWraps) {
  auto text = [](const std::string& s, Vec2 size, float pixels) {
    DrawCommand t = Placed(Kind::Text, {160, 120}, size);
    t.text = s;
    t.fontSize = pixels;
    t.color = {1, 1, 1, 1};
    return t;
  };
  // A word wider than its box, and lines taller than theirs: each drawn smaller, inside the box.
  for (const DrawCommand& c : {text("Freigeschaltete", {200, 60}, 40), text("Freigeschaltete Zimmer behalten", {300, 60}, 40),
                               text("部屋をクリアすると次の部屋が開きます。", {300, 100}, 40)}) {
    SCOPED_TRACE(c.text);
    const Vec2 drawn = platform->painter().TextExtent(c);
    EXPECT_GT(drawn.x, 0);
    EXPECT_LE(drawn.x, c.SizeOnScreen().x + 1);
    EXPECT_LE(drawn.y, c.SizeOnScreen().y + 1);
  }
  // Text that fits is drawn at its size: the same extent as in a roomier box.
  EXPECT_EQ(platform->painter().TextExtent(text("Ja", {200, 60}, 40)).y, platform->painter().TextExtent(text("Ja", {300, 200}, 40)).y);
  // No smaller than half its size: what cannot fit even so runs over rather than turning unreadable.
  const Vec2 tiny = platform->painter().TextExtent(text("Freigeschaltete Zimmer behalten", {40, 10}, 40));
  EXPECT_GT(tiny.y, 10);
  // Japanese is drawn with the bundled face: its glyphs have ink (the system font would draw boxes
  // or nothing), and a line without spaces breaks between characters.
  const DrawCommand ja = text("時間切れになる前に、部屋を片づけましょう。", {200, 200}, 24);
  const Vec2 jaDrawn = platform->painter().TextExtent(ja);
  EXPECT_GT(jaDrawn.y, 40) << "wrapped onto more than one line";
  EXPECT_LE(jaDrawn.x, 201);
  DrawList list = Black();
  list.commands = {ja};
  FrameImage f = Show(list);
  int ink = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) ink += f.At(x, y).r > 0.5f ? 1 : 0;
  EXPECT_GT(ink, 500);
  EXPECT_EQ(LinesNaming("font"), 0) << "the bundled face opened";
  // Without the bundled fonts the text is still drawn (in the system's face), after one warning.
  SetBundledFontDir(dir.string());
  Painter without(platform->renderer(), PainterOptions{});
  without.Draw(list);
  without.Draw(list);
  SetBundledFontDir((scenes::DataDir() / "fonts").string());
  EXPECT_EQ(LinesNaming("NotoSansCJK-JP-Regular.otf"), 1);
}

// Whatever is wrong with a file, the sprite shows in magenta instead of stopping the frame, and
// the log names the file once.
TEST_F(SdlWindowTest, PictureThatCannotBeLoadedIsMagentaAndReportedOnce) {
  struct Case {
    const char* name;
    std::string file;
  };
  const Case cases[] = {
      {"missing", (dir / "nowhere.svg").string()},
      {"broken SVG", WriteFile("broken.svg", "this is not a picture")},
      {"broken PNG", WriteFile("broken.png", "\x89PNG but not really")},
      // Passes the rasteriser's sniff but gives it no size, on which it leaks what it parsed.
      {"SVG without a size", WriteFile("sizeless.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>")},
      {"directory", [&] {
         // The name ends like a picture's, so the extension alone does not give the directory
         // away.
         std::filesystem::create_directory(dir / "folder.svg");
         return (dir / "folder.svg").string();
       }()},
      // Opening a FIFO for reading would wait for a writer forever.
      {"FIFO", [&] {
         std::string fifo = (dir / "pipe.png").string();
         EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0);
         return fifo;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {60, 60});
    cmd.sprite = SpriteOf(c.file);
    list.commands = {cmd};
    // Shown twice on purpose: a painter that tried the file again in the second frame would log it
    // a second time.
    Show(list);
    FrameImage f = Show(list);
    EXPECT_TRUE(Near(f.At(160, 120), 1, 0, 1)) << Describe(f.At(160, 120));
    EXPECT_EQ(LinesNaming(c.file), 1);
  }
}

// Red on the left half, blue on the right: a copy that was scaled blends the two at the edge.
std::string HalvesSvg() {
  // The colours meet at exactly half the width, so at an even drawn size the edge falls on a pixel
  // boundary.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 64 64\">"
         "<rect width=\"32\" height=\"64\" fill=\"#ff0000\"/><rect x=\"32\" width=\"32\" height=\"64\" fill=\"#0000ff\"/></svg>";
}

TEST_F(SdlWindowTest, SvgIsRasterisedAtExactlyItsDrawnSizeOncePerSizeAndCopied1To1) {
  SpritePtr sprite = SpriteOf(WriteFile("halves.svg", HalvesSvg()));
  // Takes the left edge and works out the centre from it. The command is listed twice, so the same
  // picture is also asked for twice within one frame.
  auto drawAt = [&](float px, float left) {
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {left + px / 2, 120}, {px, px});
    cmd.sprite = sprite;
    list.commands = {cmd, cmd};
    return Show(list);
  };
  for (float px : {40.0f, 72.0f}) {
    SCOPED_TRACE(px);
    // For 40 pixels the picture spans 100 to 140 with its edge at 120; for 72 it spans 100 to 172
    // with its edge at 136.
    FrameImage f = drawAt(px, 100);
    int edge = 100 + static_cast<int>(px) / 2;
    // Drawn 1:1 the edge between the halves falls between two pixels, each of one colour.
    EXPECT_TRUE(Near(f.At(edge - 1, 120), 1, 0, 0, 0.01f)) << Describe(f.At(edge - 1, 120));
    EXPECT_TRUE(Near(f.At(edge, 120), 0, 0, 1, 0.01f)) << Describe(f.At(edge, 120));
    EXPECT_TRUE(Near(f.At(99, 120), 0, 0, 0, 0.01f)) << "nothing left of the picture";
    EXPECT_TRUE(Near(f.At(100 + static_cast<int>(px), 120), 0, 0, 0, 0.01f)) << "nor right of it";
  }
  // One load for each of the two sizes, although each was drawn twice.
  EXPECT_EQ(platform->painter().pictureLoads(), 2u);
  // The same size at another place has to reuse the picture: the position is no part of what is
  // cached.
  drawAt(72, 10);
  drawAt(72.2f, 100);  // rounds to the same size
  EXPECT_EQ(platform->painter().pictureLoads(), 2u) << "each size is rasterised once";
  // One pixel more is a different size and costs one more load.
  drawAt(73, 100);
  EXPECT_EQ(platform->painter().pictureLoads(), 3u);
}

TEST_F(SdlWindowTest, SizesNoLongerDrawnAreDroppedAndTheCacheStaysInItsBound) {
  PainterOptions options;
  // Without workers, pictures are made on the calling thread, so the counts below do not depend on
  // timing.
  options.threads = 0;
  options.maxPictureBytes = 200 * 200 * 4 * 3;  // three 200-pixel pictures
  // Far above the 40,000 pixels of the largest picture here, so making a picture is not put off to
  // a later frame.
  options.rasterNowPixels = 1 << 30;
  Painter painter(platform->renderer(), options);
  SpritePtr sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  auto draw = [&](const SpritePtr& s, float px) {
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {px, px});
    cmd.sprite = s;
    list.commands = {cmd};
    painter.Draw(list);
  };
  // Twenty sizes from 50 to 145, each drawn once. The 40 frames that follow at 150 give the
  // painter time to notice that the old ones are no longer used.
  for (int px = 50; px < 150; px += 5) draw(sprite, static_cast<float>(px));  // a window being resized
  for (int i = 0; i < 40; ++i) draw(sprite, 150);
  EXPECT_EQ(painter.pictureCount(), 1u) << "only the size still drawn is kept";

  std::vector<SpritePtr> others;
  for (int i = 0; i < 6; ++i) others.push_back(SpriteOf(SolidSvg("p" + std::to_string(i) + ".svg", "#00ff00")));
  // Six pictures of 160,000 bytes come to 960,000, twice the bound of 480,000, so by the end three
  // of them have to be gone.
  for (const SpritePtr& s : others) draw(s, 200);
  EXPECT_LE(painter.pictureBytes(), options.maxPictureBytes);
  EXPECT_EQ(painter.pictureCount(), 3u);
  // What a frame draws is kept even beyond the bound: the bound never makes a frame flicker.
  DrawList all = Black();
  // Now all six are needed by one frame. If the bound were kept strictly, each frame would throw
  // out pictures that the next one has to make again.
  for (const SpritePtr& s : others) {
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {200, 200});
    cmd.sprite = s;
    all.commands.push_back(cmd);
  }
  painter.Draw(all);
  painter.Draw(all);
  // Taken after two frames, when all six should be there. A third frame that loads nothing shows
  // that none was dropped in between.
  size_t loads = painter.pictureLoads();
  painter.Draw(all);
  EXPECT_EQ(painter.pictureLoads(), loads);
  EXPECT_EQ(painter.pictureCount(), 6u);
}

// A size that changes from one frame to the next counts as an animation (drawn at a few steps, not
// rasterised each frame); a new object where a destroyed one lay (the same source address) draws
// another picture and is no animation of the old one's.
TEST_F(SdlWindowTest, AnotherPictureFromTheSameSourceIsNotTakenForAResize) {
  PainterOptions options;
  options.threads = 0;
  options.rasterNowPixels = 1 << 30;
  Painter painter(platform->renderer(), options);
  SpritePtr red = SpriteOf(SolidSvg("red.svg", "#ff0000")), green = SpriteOf(SolidSvg("green.svg", "#00ff00"));
  int object = 0;  // what both commands come from
  auto draw = [&](const SpritePtr& s, float px) {
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {px, px});
    cmd.sprite = s;
    cmd.source = reinterpret_cast<const SceneObject*>(&object);
    list.commands = {cmd};
    painter.Draw(list);
  };
  for (int i = 0; i < 10; ++i) draw(red, 100);
  const size_t atRest = painter.pictureLoads();
  for (float px = 101; px < 140; px += 3) draw(red, px);  // growing: a few steps, not one a frame
  EXPECT_LT(painter.pictureLoads() - atRest, 8u);
  const size_t before = painter.pictureLoads();
  for (int i = 0; i < 20; ++i) draw(green, 61);
  EXPECT_EQ(painter.pictureLoads() - before, 1u) << "the green picture is made once, at its own size";
}

TEST_F(SdlWindowTest, BigPicturesAreMadeOffTheFrameAndOldSizesStandInMeanwhile) {
  for (unsigned threads : {0u, 2u}) {
    SCOPED_TRACE(threads);
    PainterOptions options;
    options.threads = threads;
    options.clock = [] { return 0.0; };  // a slice of the frame is always one picture
    Painter painter(platform->renderer(), options);
    // The file name carries the thread count, so each round starts from a picture of its own.
    SpritePtr sprite = SpriteOf(SolidSvg("red" + std::to_string(threads) + ".svg", "#ff0000"));
    auto list = [&](float px) {
      DrawList l = Black();
      DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {px, px});
      cmd.sprite = sprite;
      l.commands = {cmd};
      return l;
    };
    if (threads == 0) {
      // Prepare tells whether everything was ready when it was asked. With no workers it makes the
      // picture in that same call but still answers false, and the second call finds it.
      EXPECT_FALSE(painter.Prepare(list(200))) << "asked for, made on this thread in the same pass";
      EXPECT_TRUE(painter.Prepare(list(200)));
    } else {
      // With workers the picture is finished at an unknown moment, so the test waits for it
      // instead of counting calls.
      painter.PrepareAndWait(list(200));
      EXPECT_TRUE(painter.Prepare(list(200)));
    }
    EXPECT_EQ(painter.threads(), threads);
    // A new size (a resize) is drawn at once, from the old size scaled while the new one is made.
    painter.Draw(list(230));
    FrameImage f = ReadBack();
    // At 200 pixels the picture reaches from x 60 to 260, at 230 from 45 to 275. Red at 272
    // therefore shows that the old picture was stretched to the new size and not drawn at its own.
    EXPECT_TRUE(Near(f.At(272, 120), 1, 0, 0)) << "inside the new size only: " << Describe(f.At(272, 120));
    painter.PrepareAndWait(list(230));
    EXPECT_EQ(painter.picturesInFlight(), 0u);
    // After the wait the new size itself is there, not just the old one standing in.
    EXPECT_TRUE(painter.Prepare(list(230)));
  }
}

TEST_F(SdlWindowTest, PicturesWarmedForLaterAreReadyWhenDrawnAndKeptWithinTheBound) {
  PainterOptions options;
  options.threads = 2;
  options.rasterNowPixels = 0;
  options.maxPictureBytes = 200 * 200 * 4 * 3;  // three 200-pixel pictures
  Painter painter(platform->renderer(), options);
  // The pictures all lie on top of each other, which does not matter here: the test looks at what
  // is loaded and kept, not at pixels.
  auto list = [&](const std::vector<SpritePtr>& sprites, float px) {
    DrawList l = Black();
    for (const SpritePtr& s : sprites) {
      DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {px, px});
      cmd.sprite = s;
      l.commands.push_back(cmd);
    }
    return l;
  };
  // Draws black frames until no warmed picture is outstanding. It has no time limit, so a picture
  // that was never finished would hold the test here.
  auto settle = [&] {
    while (painter.warmPending() > 0) painter.Draw(Black());
  };
  SpritePtr now = SpriteOf(SolidSvg("now.svg", "#ff0000"));
  std::vector<SpritePtr> later;
  for (int i = 0; i < 4; ++i) later.push_back(SpriteOf(SolidSvg("later" + std::to_string(i) + ".svg", "#00ff00")));
  painter.PrepareAndWait(list({now}, 200));
  painter.Draw(list({now}, 200));

  // Beside the one drawn now, room for two more: the first two asked for are made, no more.
  painter.Warm({list({later[0], later[1]}, 200), list({later[2], later[3]}, 200)});
  // Each picture takes 160,000 of the 480,000 bytes and the one on screen holds a share already,
  // so two more fit. They are taken in the order of the lists, which leaves the second list
  // without any.
  EXPECT_EQ(painter.warmCount(), 2u);
  settle();
  // Kept while another picture is drawn, frame after frame, past the bound's reach.
  for (int i = 0; i < 10; ++i) painter.Draw(list({now}, 200));
  // The one drawn and the two warmed, though ten frames passed without the warmed ones being used.
  EXPECT_EQ(painter.pictureCount(), 3u);
  size_t loads = painter.pictureLoads();
  EXPECT_TRUE(painter.Prepare(list({later[0], later[1]}, 200))) << "ready the first time the scene is drawn";
  EXPECT_EQ(painter.pictureLoads(), loads);
  // Once asked for by Prepare they no longer count as warmed, and so lose that special protection.
  EXPECT_EQ(painter.warmCount(), 0u) << "drawn, they are kept as any drawn picture";

  // A new size (the window resized while the intro plays) replaces the old request: the old
  // sizes go, made or not, and only the new ones are made.
  painter.Draw(list({now}, 100));
  painter.Warm({list({later[2]}, 120)});
  painter.Warm({list({later[2]}, 150)});
  // The request for 120 was replaced and not added to, so one picture is awaited and not two.
  EXPECT_EQ(painter.warmCount(), 1u);
  settle();
  for (int i = 0; i < 4; ++i) painter.Draw(list({now}, 100));
  EXPECT_TRUE(painter.Prepare(list({later[2]}, 150)));
  EXPECT_LE(painter.pictureBytes(), options.maxPictureBytes);
  // The drawn sizes of what is on screen stay within the bound too: the warmed give way first.
  painter.Warm({list({later[3]}, 200)});
  EXPECT_EQ(painter.warmCount(), 1u);
  settle();
  // Three drawn pictures of 200 pixels fill the bound exactly. The one warmed before has no room
  // left and has to go, which the warm count of zero shows.
  painter.PrepareAndWait(list({now, later[0], later[1]}, 200));
  for (int i = 0; i < 3; ++i) painter.Draw(list({now, later[0], later[1]}, 200));
  EXPECT_LE(painter.pictureBytes(), options.maxPictureBytes);
  EXPECT_EQ(painter.warmCount(), 0u);

  // Same settings but no workers. Warming then does nothing at all: no request is kept and no
  // picture is loaded.
  PainterOptions alone = options;
  alone.threads = 0;
  Painter noThreads(platform->renderer(), alone);
  noThreads.Warm({list({later[3]}, 200)});
  EXPECT_EQ(noThreads.warmCount(), 0u) << "without workers the frames shown meanwhile would pay for it";
  EXPECT_EQ(noThreads.pictureLoads(), 0u);
}

TEST_F(SdlWindowTest, ABigPictureMadeInBandsByTheWorkersIsTheSameAsOneMadeWhole) {
  // The shapes cross the whole picture, slanted and curved, so bands that did not meet exactly
  // would leave visible steps. There is no width or height, only a viewBox in the proportion 3 to
  // 2.
  std::string file = WriteFile("big.svg",
                               "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 300 200\"><rect width=\"300\" height=\"200\" fill=\"#204080\"/>"
                               "<circle cx=\"150\" cy=\"100\" r=\"90\" fill=\"#f0c040\" stroke=\"#000\" stroke-width=\"7\"/>"
                               "<path d=\"M10 190 L290 10\" stroke=\"#fff\" stroke-width=\"3\"/></svg>");
  // Of the picture's own shape; a pixel narrower (each band is fitted alone); a pixel lower (the
  // bands are put together and fitted whole).
  for (Vec2 size : {Vec2{300, 200}, Vec2{299, 200}, Vec2{300, 199}}) {
    SCOPED_TRACE(std::to_string(size.x) + " x " + std::to_string(size.y));
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, size);
    cmd.sprite = SpriteOf(file);
    list.commands = {cmd};
    // The first is made without workers and serves as the reference, the second by four workers.
    FrameImage made[2];
    for (unsigned threads : {0u, 4u}) {
      PainterOptions options;
      options.threads = threads;
      // With zero no picture counts as small enough to be made within the frame.
      options.rasterNowPixels = 0;
      Painter painter(platform->renderer(), options);
      painter.PrepareAndWait(list);
      painter.Draw(list);
      made[threads ? 1 : 0] = ReadBack();
    }
    int differ = 0;
    // Compares byte by byte and lets a channel be off by up to 2, since bands fitted separately
    // may round a little differently.
    for (size_t i = 0; i < made[0].rgba.size(); ++i) differ += std::abs(made[0].rgba[i] - made[1].rgba[i]) > 2;
    EXPECT_EQ(differ, 0) << "no seam between the bands";
    // This point lies inside the yellow disc, 40 above its centre and clear of the white line, so
    // two equally empty frames cannot pass.
    EXPECT_TRUE(Near(made[1].At(160, 80), 0.94f, 0.75f, 0.25f)) << Describe(made[1].At(160, 80));
  }
}

TEST_F(SdlWindowTest, APictureBeyondTheTextureLimitIsDrawnInTiles) {
  PainterOptions options;
  options.threads = 0;
  // A picture of 200 by 150 then needs at least 4 tiles across and 3 down, as 3 * 64 = 192 and 2 *
  // 64 = 128 fall short.
  options.maxTextureSide = 64;
  options.rasterNowPixels = 1 << 30;
  Painter tiled(platform->renderer(), options);
  DrawList list = Black();
  DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {200, 150});
  cmd.sprite = SpriteOf(WriteFile("halves.svg", HalvesSvg()));
  list.commands = {cmd};
  tiled.Draw(list);
  // Read before the window's own painter draws the same list, because that replaces the contents
  // of the renderer.
  FrameImage tiles = ReadBack();
  FrameImage whole = Show(list);
  ASSERT_EQ(tiles.rgba.size(), whole.rgba.size());
  int differ = 0;
  // No tolerance here: every byte has to match, so even a slightly blended row at a tile's border
  // would be counted.
  for (size_t i = 0; i < tiles.rgba.size(); ++i) differ += tiles.rgba[i] != whole.rgba[i];
  EXPECT_EQ(differ, 0) << "the tiles join without a seam";
  EXPECT_TRUE(Near(whole.At(100, 120), 1, 0, 0)) << Describe(whole.At(100, 120));
}

TEST_F(SdlWindowTest, PngPictureIsDecodedOnceAndScaledToItsSize) {
  std::string png = (dir / "green.png").string();
  // A plain green square of 8 by 8 pixels, written with SDL_image so that the test needs no
  // picture file of its own.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 0, 255, 0, 255));
  ASSERT_EQ(IMG_SavePNG(s, png.c_str()), 0);
  SDL_FreeSurface(s);
  SpritePtr sprite = SpriteOf(png);
  for (float size : {30.0f, 90.0f}) {
    DrawList list = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {size, size});
    cmd.sprite = sprite;
    list.commands = {cmd};
    FrameImage f = Show(list);
    // At size 30 the half side is 15, so 12 from the centre is inside and 18 is outside; at 90 the
    // half side is 45 and the points are at 36 and 54.
    EXPECT_TRUE(Near(f.At(160 + static_cast<int>(size * 0.4f), 120), 0, 1, 0)) << Describe(f.At(160, 120));
    EXPECT_TRUE(Near(f.At(160 + static_cast<int>(size * 0.6f), 120), 0, 0, 0));
  }
  // A PNG has a fixed number of pixels, so one decoded copy serves both sizes, unlike an SVG,
  // which is rasterised for each.
  EXPECT_EQ(platform->painter().pictureLoads(), 1u);
}

TEST_F(SdlWindowTest, ScreenshotIsAPngOfTheLastPresentedFrame) {
  std::string png, error;
  EXPECT_FALSE(platform->ScreenshotPng(png, error)) << "no frame yet";
  EXPECT_EQ(error, "no frame has been drawn");
  DrawList list = Black();
  DrawCommand cmd = Placed(Kind::Sprite, {60, 50}, {40, 40});
  cmd.sprite = SpriteOf(SolidSvg("red.svg", "#ff0000"));
  list.commands = {cmd};
  platform->Present(list);
  ASSERT_TRUE(platform->ScreenshotPng(png, error)) << error;
  SDL_Surface* loaded = IMG_Load_RW(SDL_RWFromConstMem(png.data(), static_cast<int>(png.size())), 1);
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, kWidth);
  EXPECT_EQ(rgba->h, kHeight);
  auto pixel = [&](int x, int y) {
    const Uint8* p = static_cast<const Uint8*>(rgba->pixels) + y * rgba->pitch + x * 4;
    return Color::Rgba8(p[0], p[1], p[2]);
  };
  EXPECT_TRUE(Near(pixel(60, 50), 1, 0, 0)) << Describe(pixel(60, 50));
  EXPECT_TRUE(Near(pixel(200, 200), 0, 0, 0)) << Describe(pixel(200, 200));
  SDL_FreeSurface(rgba);
}

// The painter's short cuts (opaque pictures copied without blending, kept turns, the clear left
// out) must give exactly the pixels of drawing every picture blended through the renderer.
TEST_F(SdlWindowTest, OpaqueCopiesAndKeptTurnsGiveExactlyTheBlendedPixels) {
  // The rectangle fills the whole picture, so the first file has no transparent pixel. The second
  // is a disc with clear corners.
  std::string opaqueFile = WriteSvg("opaque.svg", "<rect width=\"64\" height=\"64\" fill=\"#3080c0\"/><circle cx=\"20\" cy=\"30\" r=\"14\" fill=\"#f0e020\"/>");
  std::string clearFile = WriteSvg("round.svg", "<circle cx=\"32\" cy=\"32\" r=\"26\" fill=\"#c02060\" stroke=\"#fff\" stroke-width=\"4\"/>");
  struct Draw {
    const std::string* file;
    Vec2 centre;
    float degrees;
    bool mirrored;
    Color tint;
  } draws[] = {
      {&opaqueFile, {40, 40}, 0, false, {1, 1, 1, 1}},         // plain: copied without blending
      {&opaqueFile, {120, 40}, 0, false, {1, 1, 1, 0.5f}},     // faded: blended
      {&opaqueFile, {200, 40}, 0, false, {0.5f, 1, 0.25f, 1}}, // tinted: copied
      {&opaqueFile, {60, 160}, 30, false, {1, 1, 1, 1}},       // turned: blended, its corners clear
      {&clearFile, {170, 150}, -20, true, {1, 0.5f, 1, 0.6f}},
      {&clearFile, {260, 170}, 45, false, {1, 1, 1, 1}},
  };
  DrawList list = Black();
  list.clearColor = {0.2f, 0.1f, 0.05f, 1};
  for (const Draw& d : draws) {
    DrawCommand c = Placed(Kind::Sprite, d.centre, {64, 64}, d.degrees, d.mirrored);
    c.sprite = SpriteOf(*d.file);
    c.color = d.tint;
    list.commands.push_back(c);
  }
  // The reference: each picture rasterised at 64 × 64, blended, turned by the renderer itself.
  SDL_Renderer* r = platform->renderer();
  // Rounds to the nearest byte, so 0.5 becomes 128. The reference has to round as the painter
  // does, or a tint would differ by one.
  auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255)); };
  std::map<std::string, SDL_Texture*> textures;
  for (const std::string* file : {&opaqueFile, &clearFile}) {
    SDL_RWops* rw = SDL_RWFromFile(file->c_str(), "rb");
    // A height of 0 lets SDL_image derive it from the width, which gives 64 by 64 here. The call
    // leaves the stream open, so it is closed separately.
    SDL_Surface* raw = IMG_LoadSizedSVG_RW(rw, 64, 0);
    SDL_RWclose(rw);
    ASSERT_NE(raw, nullptr);
    SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    // Makes sure that the two files really are one opaque and one not, since the counts further
    // down rest on it.
    EXPECT_EQ(IsOpaque(argb), file == &opaqueFile);
    textures[*file] = SDL_CreateTextureFromSurface(r, argb);
    SDL_FreeSurface(argb);
    SDL_SetTextureBlendMode(textures[*file], SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(textures[*file], SDL_ScaleModeLinear);
  }
  SDL_SetRenderDrawColor(r, byte(0.2f), byte(0.1f), byte(0.05f), 255);
  SDL_RenderClear(r);
  for (size_t i = 0; i < list.commands.size(); ++i) {
    const DrawCommand& c = list.commands[i];
    // Commands and draws were filled in the same order, so one index serves both.
    SDL_Texture* t = textures[*draws[i].file];
    SDL_SetTextureColorMod(t, byte(c.color.r), byte(c.color.g), byte(c.color.b));
    SDL_SetTextureAlphaMod(t, byte(c.color.a));
    ScreenPlacement p = PlaceOnScreen(c.toScreen, 0, 0, 1, 1);
    if (p.axisAligned && !p.mirrored) {
      // Upright pictures go to whole pixels at their own size, so no filtering takes place. The
      // first one, centred at 40, starts at 40 - 32 = 8.
      SDL_FRect at{std::round(p.dst.x), std::round(p.dst.y), 64, 64};
      SDL_RenderCopyF(r, t, nullptr, &at);
    } else {
      // With no pivot given, SDL turns the picture about the middle of its target rectangle.
      SDL_RenderCopyExF(r, t, nullptr, &p.dst, p.angle, nullptr, p.mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
    }
  }
  FrameImage reference = ReadBack();
  for (auto& [file, t] : textures) SDL_DestroyTexture(t);

  PainterOptions options;
  options.threads = 0;
  Painter painter(r, options);
  // The first frame turns as usual; the second keeps the turns that stayed, later ones use them.
  for (size_t kept : {0u, 3u, 3u}) {
    SCOPED_TRACE(kept);
    painter.Draw(list);
    FrameImage f = ReadBack();
    int differ = 0;
    for (size_t i = 0; i < f.rgba.size(); ++i) differ += f.rgba[i] != reference.rgba[i];
    EXPECT_EQ(differ, 0);
    // Of the three upright opaque pictures, the faded one has to be blended. The turned opaque one
    // is blended as well, because its corners are clear after the turn.
    EXPECT_EQ(painter.opaqueCopies(), 2u) << "the plain and the tinted one";
    // The three turned pictures are turned afresh in the first frame and come from kept copies in
    // the next two, with the same pixels each time.
    EXPECT_EQ(painter.turnedCopies(), kept);
  }
  EXPECT_GT(painter.turnedBytes(), 0u);
  // A turn that changes each frame is never kept.
  for (int i = 0; i < 3; ++i) {
    // The last picture now stands at 45, 46 and 47 degrees in turn, while the other two turned
    // ones stay as they were.
    list.commands[5].toScreen = Placed(Kind::Sprite, {260, 170}, {64, 64}, 45.0f + static_cast<float>(i)).toScreen;
    painter.Draw(list);
  }
  // The two turns that stayed the same are still copied from store; the moving one is turned anew.
  EXPECT_EQ(painter.turnedCopies(), 2u);
}

TEST_F(SdlWindowTest, TheClearIsLeftOutOnlyUnderAnOpaquePictureCoveringTheWindow) {
  SpritePtr wall = SpriteOf(SolidSvg("wall.svg", "#204060"));
  DrawList list = Black();
  list.clearColor = {1, 0, 0, 1};
  // Reaches 20 pixels beyond the window on the left and right and 10 above and below, so no border
  // pixel is left to the clear colour.
  DrawCommand whole = Placed(Kind::Sprite, {kWidth / 2.0f, kHeight / 2.0f}, {kWidth + 40.0f, kHeight + 20.0f});
  whole.sprite = wall;
  list.commands = {whole};
  PainterOptions options;
  options.threads = 0;
  options.rasterNowPixels = 1 << 20;
  Painter painter(platform->renderer(), options);
  painter.Draw(list);
  EXPECT_TRUE(painter.clearSkipped());
  // A corner pixel, where a gap would show first.
  EXPECT_TRUE(Near(ReadBack().At(1, 1), 0x20 / 255.0f, 0x40 / 255.0f, 0x60 / 255.0f, 0.01f));
  // Each row breaks one condition for leaving out the clear: full opacity, full cover, no clip. In
  // each the red background has to show somewhere.
  struct Case {
    const char* name;
    float alpha, width;
    bool clipped;
  } cases[] = {{"faded", 0.5f, kWidth + 40.0f, false}, {"narrower than the window", 1, kWidth - 10.0f, false}, {"clipped", 1, kWidth + 40.0f, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DrawCommand cmd = Placed(Kind::Sprite, {kWidth / 2.0f, kHeight / 2.0f}, {c.width, kHeight + 20.0f});
    cmd.sprite = wall;
    cmd.color.a = c.alpha;
    cmd.clipped = c.clipped;
    // Set in all three cases, but it takes effect only where the command is marked as clipped. It
    // ends at the middle of the window.
    cmd.clip = {0, 0, kWidth / 2.0f, static_cast<float>(kHeight)};
    list.commands = {cmd};
    painter.Draw(list);
    EXPECT_FALSE(painter.clearSkipped());
    FrameImage f = ReadBack();
    // Half of the red clear colour and half of the wall: the red channel is (1 + 0.125) / 2, about
    // 0.56. In the other two cases x 318 is looked at instead, which lies beyond the narrower
    // picture's end at 315 and beyond the clip's end at 160.
    if (c.alpha < 1) EXPECT_TRUE(Near(f.At(160, 120), (1 + 0x20 / 255.0f) / 2, 0x40 / 255.0f / 2, 0x60 / 255.0f / 2, 0.02f)) << Describe(f.At(160, 120));
    else EXPECT_TRUE(Near(f.At(kWidth - 2, 120), 1, 0, 0)) << "cleared where the picture is not: " << Describe(f.At(kWidth - 2, 120));
  }
}

// A pop-up's dimming over a screen whose picture covers the window from the very first frame: the
// rectangle blends although no clear has come before it (a new renderer fills rectangles unblended).
TEST_F(SdlWindowTest, AHalfClearRectangleBlendsOverAPictureThatLeftOutTheClear) {
  SDL_SetRenderDrawBlendMode(platform->renderer(), SDL_BLENDMODE_NONE);
  DrawList list = Black();
  DrawCommand wall = Placed(Kind::Sprite, {kWidth / 2.0f, kHeight / 2.0f}, {kWidth + 40.0f, kHeight + 20.0f});
  wall.sprite = SpriteOf(SolidSvg("wall.svg", "#ffffff"));
  DrawCommand dim = Placed(Kind::Rect, {kWidth / 2.0f, kHeight / 2.0f}, {static_cast<float>(kWidth), static_cast<float>(kHeight)});
  dim.color = {0, 0, 0, 0.5f};
  list.commands = {wall, dim};
  PainterOptions options;
  options.threads = 0;
  options.rasterNowPixels = 1 << 20;
  Painter painter(platform->renderer(), options);
  painter.Draw(list);
  ASSERT_TRUE(painter.clearSkipped());
  EXPECT_TRUE(Near(ReadBack().At(100, 100), 0.5f, 0.5f, 0.5f, 0.02f)) << Describe(ReadBack().At(100, 100));
}

TEST_F(SdlWindowTest, WhileTheWindowIsResizedTheOldSizeStandsInUntilTheSizeHolds) {
  std::string file = WriteSvg("halves-big.svg", "<rect width=\"32\" height=\"64\" fill=\"#ff0000\"/><rect x=\"32\" width=\"32\" height=\"64\" fill=\"#0000ff\"/>");
  PainterOptions options;
  options.threads = 0;
  options.rasterNowPixels = 0;
  // This clock never moves on, so the new picture at the end cannot be owed to time passing on it.
  options.clock = [] { return 0.0; };
  Painter painter(platform->renderer(), options);
  auto list = [&](float side) {
    DrawList l = Black();
    DrawCommand cmd = Placed(Kind::Sprite, {160, 120}, {side, side});
    // Each call makes a new Sprite object for the same file. The load count stays put all the
    // same, so the picture has to be found again by its file and not by the object.
    cmd.sprite = SpriteOf(file);
    // One thing drawn each frame, whose drawn size the painter follows; it only tells things
    // apart by their address.
    static const int thing = 0;
    cmd.source = reinterpret_cast<const SceneObject*>(&thing);
    l.commands = {cmd};
    return l;
  };
  painter.PrepareAndWait(list(100));
  painter.Draw(list(100));
  // The count before the resize; what follows is measured against it.
  size_t loads = painter.pictureLoads();
  // The window grows and the picture with it.
  SDL_SetWindowSize(platform->window(), 400, 300);
  std::vector<PlatformEvent> events;
  // The new window size takes effect through the events, so they are collected before the next
  // frame is drawn.
  platform->PollEvents(events);
  // For these three frames the larger size is asked for, yet no picture may be made or handed to
  // be made.
  for (int pass = 1; pass < 4; ++pass) {
    painter.Draw(list(120));
    EXPECT_EQ(painter.pictureLoads(), loads) << "pass " << pass << ": nothing made while the size may still change";
    EXPECT_EQ(painter.picturesInFlight(), 0u);
  }
  // The old size, scaled (read from the corner the fixture's frame covers: the window is larger now).
  FrameImage f;
  f.width = kWidth;
  f.height = kHeight;
  f.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  SDL_Rect corner{0, 0, kWidth, kHeight};
  ASSERT_EQ(SDL_RenderReadPixels(platform->renderer(), &corner, SDL_PIXELFORMAT_RGBA32, f.rgba.data(), kWidth * 4), 0);
  // The old picture spans x 110 to 210 at its own size and 100 to 220 when stretched to 120. Blue
  // at 210 lies just past the unstretched picture, so it shows that the old one was scaled.
  EXPECT_TRUE(Near(f.At(110, 120), 1, 0, 0)) << Describe(f.At(110, 120));
  EXPECT_TRUE(Near(f.At(210, 120), 0, 0, 1)) << Describe(f.At(210, 120));
  // The size stays at 120 long enough to count as settled. Just one load is allowed for all these
  // frames.
  for (int pass = 0; pass < 20; ++pass) painter.Draw(list(120));
  EXPECT_EQ(painter.pictureLoads(), loads + 1) << "once the size has held: the new size, made once, not as an animation's steps";
  EXPECT_TRUE(painter.Prepare(list(120)));
}

}  // namespace
}  // namespace engine::sdltest
#endif
