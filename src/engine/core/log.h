// The engine log: info, warning and error lines, kept exactly as written (rich-text markup included),
// handed to sinks: an in-memory one for tests and a terminal one for players and developers.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogLine& line) = 0;
};

// Keeps every line in order; tests read them back.
class MemoryLogSink : public LogSink {
 public:
  void Write(const LogLine& line) override { lines.push_back(line); }
  bool Contains(std::string_view text) const;
  int Count(std::string_view text) const;
  std::vector<LogLine> lines;
};

// Writes lines to a stream. On a terminal the colour markup becomes terminal colours; otherwise
// the markup is removed. With `trace` set every line is written as "log: TEXT", "warning: TEXT" or
// "error: TEXT" with the markup kept, which is what scripts and CI compare against. Lines below
// `minLevel` are dropped.
class StreamLogSink : public LogSink {
 public:
  enum class Mode { Plain, Colour, Trace };
  StreamLogSink(std::ostream& out, Mode mode, LogLevel minLevel = LogLevel::Info)
      : out_(out), mode_(mode), minLevel_(minLevel) {}
  void Write(const LogLine& line) override;
  Mode mode() const { return mode_; }

 private:
  std::ostream& out_;
  Mode mode_;
  LogLevel minLevel_;
};

// Removes <color=..>, </color>, <size=..>, </size>, <b>, </b>, <i>, </i> tags.
std::string StripMarkup(std::string_view text);
// Turns the same tags into ANSI escape sequences.
std::string MarkupToAnsi(std::string_view text);

class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);
  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  static void ClearSinks();

 private:
  static std::mutex& Mutex();
  static std::vector<std::shared_ptr<LogSink>>& Sinks();
};

}  // namespace engine
