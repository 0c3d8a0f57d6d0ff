// The engine log's sinks and its handling of rich-text markup.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/log.h"

using namespace engine;

TEST(LogTest, MarkupIsKeptStrippedOrColouredBySink) {
  const std::string line = "<color=yellow>ShowAD</color> and <b><i>bold</i></b> <size=14>abc</size> <notatag>";
  EXPECT_EQ(StripMarkup(line), "ShowAD and bold abc <notatag>");
  EXPECT_EQ(MarkupToAnsi("<color=red>x</color>"), "\x1b[31mx\x1b[39m");
  EXPECT_EQ(StripMarkup("<color=red>unclosed"), "unclosed");
  EXPECT_EQ(StripMarkup("a < b > c"), "a < b > c");

  std::ostringstream trace, plain;
  auto t = std::make_shared<StreamLogSink>(trace, StreamLogSink::Mode::Trace);
  auto p = std::make_shared<StreamLogSink>(plain, StreamLogSink::Mode::Plain);
  auto mem = std::make_shared<MemoryLogSink>();
  Log::AddSink(t);
  Log::AddSink(p);
  Log::AddSink(mem);
  Log::Info(line);
  Log::Warning("careful");
  Log::Error("broken");
  Log::RemoveSink(t);
  Log::RemoveSink(p);
  Log::RemoveSink(mem);
  EXPECT_EQ(trace.str(), "log: " + line + "\nwarning: careful\nerror: broken\n");
  EXPECT_EQ(plain.str(), "ShowAD and bold abc <notatag>\nwarning: careful\nerror: broken\n");
  EXPECT_TRUE(mem->Contains(line));
  EXPECT_EQ(mem->lines[1].level, LogLevel::Warning);
}

// Bytes that came from a bad file are shown, never written raw: a NUL, an escape that would drive
// the terminal, a lone continuation byte, a cut-short sequence. Good UTF-8 passes unchanged.
TEST(LogTest, ControlAndBrokenBytesAreShownEscapedInEveryMode) {
  const std::string text = std::string("key \"a") + '\0' + "b\" \x1b[2J \x80 \xE6\x9C end 看";
  for (auto mode : {StreamLogSink::Mode::Plain, StreamLogSink::Mode::Colour, StreamLogSink::Mode::Trace}) {
    std::ostringstream out;
    StreamLogSink(out, mode).Write({LogLevel::Warning, text});
    const std::string written = out.str();
    EXPECT_NE(written.find(R"(key "a\x00b" \x1b[2J \x80 \xe6\x9c end 看)"), std::string::npos) << written;
    EXPECT_EQ(written.find('\0'), std::string::npos);
    EXPECT_EQ(written.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(written.back(), '\n');
  }
}
