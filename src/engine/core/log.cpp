// Engine log and its sinks.
#include "engine/core/log.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "engine/core/text_checks.h"

namespace engine {

// Hands each log line to the installed sinks and renders its rich-text tags for a stream.
// Log::Write holds one mutex while it walks the sink list, so lines from different threads don't
// mix, and a sink must not log or change the list from its own Write. The stream sink drops lines
// below its minimum level, escapes unprintable bytes, then keeps, strips or converts the tags
// according to its mode. The memory sink's queries compare whole texts, not parts of them.
bool MemoryLogSink::Contains(std::string_view text) const {
  return std::any_of(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; });
}

int MemoryLogSink::Count(std::string_view text) const {
  return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const LogLine& l) { return l.text == text; }));
}

namespace {

struct Tag {
  std::string_view name;  // "color", "/color", ...
  std::string_view value;
  size_t length;          // bytes of the whole tag
};

// Accepts a tag only if its name is known and a value is present exactly for color and size, so
// "<color>" and "<b=1>" stay ordinary text. In "1 < 2 <b>" the first '<' pairs with the final '>',
// gives an unknown name and is refused; the scan then moves one character on and still finds
// "<b>". The views in the tag point into `s`.
bool ReadTag(std::string_view s, size_t at, Tag& tag) {
  if (s[at] != '<') return false;
  size_t end = s.find('>', at);
  if (end == std::string_view::npos) return false;
  std::string_view body = s.substr(at + 1, end - at - 1);
  std::string_view name = body, value;
  if (auto eq = body.find('='); eq != std::string_view::npos) {
    name = body.substr(0, eq);
    value = body.substr(eq + 1);
  }
  static constexpr std::array<std::string_view, 8> kKnown = {"color", "/color", "size", "/size", "b", "/b", "i", "/i"};
  if (std::find(kKnown.begin(), kKnown.end(), name) == kKnown.end()) return false;
  bool wantsValue = name == "color" || name == "size";
  if (wantsValue != !value.empty()) return false;
  tag = {name, value, end - at + 1};
  return true;
}

// Names match exactly, in lower case. Any other value, a hex code included, gives the default
// foreground, which leaves bold and italic as they are.
std::string_view AnsiFor(std::string_view colour) {
  struct Entry { std::string_view name, code; };
  static constexpr Entry kColours[] = {
      {"red", "\x1b[31m"},      {"green", "\x1b[32m"},   {"lime", "\x1b[92m"},     {"yellow", "\x1b[33m"},
      {"blue", "\x1b[34m"},     {"darkblue", "\x1b[34m"}, {"navy", "\x1b[34m"},    {"lightblue", "\x1b[94m"},
      {"magenta", "\x1b[35m"},  {"fuchsia", "\x1b[95m"}, {"purple", "\x1b[35m"},   {"cyan", "\x1b[36m"},
      {"aqua", "\x1b[96m"},     {"teal", "\x1b[36m"},    {"white", "\x1b[97m"},    {"silver", "\x1b[37m"},
      {"grey", "\x1b[90m"},     {"black", "\x1b[30m"},   {"brown", "\x1b[33m"},    {"maroon", "\x1b[31m"},
      {"olive", "\x1b[33m"},
  };
  for (const auto& e : kColours)
    if (e.name == colour) return e.code;
  return "\x1b[39m";
}

std::string Transform(std::string_view s, bool ansi) {
  std::string out;
  out.reserve(s.size());
  // Open colours, innermost last. ANSI has no "previous colour" code, so closing blue inside red
  // must send red again; a close with nothing open sends the default. Size tags vanish in both
  // modes.
  std::vector<std::string_view> colours;
  for (size_t i = 0; i < s.size();) {
    Tag tag;
    if (ReadTag(s, i, tag)) {
      if (ansi) {
        if (tag.name == "color") {
          colours.push_back(tag.value);
          out += AnsiFor(tag.value);
        } else if (tag.name == "/color") {
          if (!colours.empty()) colours.pop_back();
          out += colours.empty() ? std::string_view("\x1b[39m") : AnsiFor(colours.back());
        } else if (tag.name == "b") {
          out += "\x1b[1m";
        } else if (tag.name == "/b") {
          out += "\x1b[22m";
        } else if (tag.name == "i") {
          out += "\x1b[3m";
        } else if (tag.name == "/i") {
          out += "\x1b[23m";
        }
      }
      i += tag.length;
    } else {
      out += s[i++];
    }
  }
  // Ends a colour left open; bold and italic are not closed here.
  if (ansi && !colours.empty()) out += "\x1b[39m";
  return out;
}

}  // namespace

std::string StripMarkup(std::string_view text) { return Transform(text, false); }
std::string MarkupToAnsi(std::string_view text) { return Transform(text, true); }

void StreamLogSink::Write(const LogLine& raw) {
  if (raw.level < minLevel_) return;
  // Text from files (a key, a path, a script line) may carry NUL, escape or broken UTF-8 bytes:
  // they are shown as "\xNN", never written raw to a terminal or a log file.
  const LogLine line{raw.level, PrintableText(raw.text)};
  switch (mode_) {
    case Mode::Trace: {
      static constexpr std::string_view kPrefix[] = {"log: ", "warning: ", "error: "};
      // Indexed by the level's number, so the prefixes must stay in the order of LogLevel. Tags
      // are written as they came.
      out_ << kPrefix[static_cast<int>(line.level)] << line.text << '\n';
      break;
    }
    case Mode::Colour: {
      std::string_view prefix = line.level == LogLevel::Error     ? "\x1b[31merror:\x1b[0m "
                                : line.level == LogLevel::Warning ? "\x1b[33mwarning:\x1b[0m "
                                                                  : "";
      // The text was escaped before this step; the other way round, the codes added here would be
      // escaped too. The final reset also ends unclosed bold or italic.
      out_ << prefix << MarkupToAnsi(line.text) << "\x1b[0m\n";
      break;
    }
    case Mode::Plain: {
      std::string_view prefix = line.level == LogLevel::Error     ? "error: "
                                : line.level == LogLevel::Warning ? "warning: "
                                                                  : "";
      out_ << prefix << StripMarkup(line.text) << '\n';
      break;
    }
  }
  out_.flush();
}

// Created on first use, so logging works even from the constructors of other static objects. Hold
// it for every use of Sinks().
std::mutex& Log::Mutex() {
  static std::mutex m;
  return m;
}

std::vector<std::shared_ptr<LogSink>>& Log::Sinks() {
  static std::vector<std::shared_ptr<LogSink>> sinks;
  return sinks;
}

void Log::Write(LogLevel level, std::string_view text) {
  std::lock_guard lock(Mutex());
  LogLine line{level, std::string(text)};
  for (auto& sink : Sinks()) sink->Write(line);
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  std::lock_guard lock(Mutex());
  Sinks().push_back(std::move(sink));
}

// Removes every entry for this sink, if it was added more than once; an unknown sink changes
// nothing.
void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  std::lock_guard lock(Mutex());
  auto& s = Sinks();
  s.erase(std::remove(s.begin(), s.end(), sink), s.end());
}

void Log::ClearSinks() {
  std::lock_guard lock(Mutex());
  Sinks().clear();
}

}  // namespace engine
