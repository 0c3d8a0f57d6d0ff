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
