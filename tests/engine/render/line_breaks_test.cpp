// Japanese and Chinese lines break between characters, but never with a closing mark at the start
// of a line or an opening bracket at its end; a Latin word inside such a text stays whole.
#include "engine/render/line_breaks.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

// Every character one unit wide.
int Characters(std::string_view s) {
  int n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

TEST(LineBreaksTest, KeepsClosingMarksOffTheStartAndOpeningBracketsOffTheEnd) {
  const struct {
    const char* text;
    int width;
    const char* lines;
  } cases[] = {
      // A full stop that would start the line takes the character before it along.
      {"あいうえお。かきく", 5, "あいうえ\nお。かきく"},
      // Two closing marks in a row: the break moves back past both.
      {"すごい！？ね", 4, "すご\nい！？ね"},
      // An opening bracket goes down to the line it opens.
      {"あいう「えお」か", 4, "あいう\n「えお」\nか"},
      {"你好，世界。再见（朋友）", 3, "你好，\n世界。\n再见\n（朋\n友）"},
      // Small kana and the long-vowel mark do not start a line either.
      {"チョコレートケーキ", 4, "チョコ\nレート\nケーキ"},
      {"あいうぇお", 3, "あい\nうぇお"},
      // A Latin word breaks at its spaces only; beside kana it may break.
      {"Tidy Roomsへようこそ", 8, "Tidy\nRoomsへよう\nこそ"},
      // Text that fits, and the text's own line breaks, are left as they are.
      {"部屋を片付けよう", 8, "部屋を片付けよう"},
      {"あいう\nえお", 10, "あいう\nえお"},
      // Nowhere the rules allow: the line breaks where it overflows rather than running wide.
      {"。。。。。。", 3, "。。。\n。。。"},
  };
  for (const auto& k : cases) EXPECT_EQ(BreakCjkLines(k.text, k.width, Characters), k.lines) << k.text << " in " << k.width;
}

TEST(LineBreaksTest, TellsCjkTextFromOther) {
  EXPECT_TRUE(HasCjkCharacters("Tidy Roomsへようこそ"));
  EXPECT_TRUE(HasCjkCharacters("整理房间"));
  EXPECT_FALSE(HasCjkCharacters("Räume aufräumen"));
  EXPECT_FALSE(HasCjkCharacters("\xff\xfe broken"));
}

}  // namespace
}  // namespace engine
