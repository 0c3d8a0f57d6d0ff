// Texts a player reads, in the player's language. The code writes each text in English where it
// is used, wrapped in Tr() (TrN() where a number is shown), and the English is what the
// catalogue of the chosen language is asked for: English stays the source, and a text without a
// translation is shown in English.
//
//   label.SetText(Tr("Play"));
//   note.SetText(Tr("Tidy room {room} first").Arg("room", n));
//   text = TrN("{n} task left", "{n} tasks left", left).Arg("n", left);
//
// Placeholders are names in braces, filled by Arg(); a translation may put them anywhere. Only
// what a player sees goes through here: log lines, keys and stored values stay as they are.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Catalog;

// A text to show: its English, and the values of its placeholders. Turned into the current
// language's words when read, so a label that keeps its Message can be read again when the
// language changes.
class Message {
 public:
  Message() = default;
  explicit Message(std::string_view english) : english_(english) {}
  Message(std::string_view singular, std::string_view plural, unsigned long n)
      : english_(singular), plural_(plural), n_(n), counted_(true) {}

  Message& Arg(std::string_view name, std::string value) &;
  Message&& Arg(std::string_view name, std::string value) && { return std::move(Arg(name, std::move(value))); }
  Message& Arg(std::string_view name, long long value) & { return Arg(name, std::to_string(value)); }
  Message&& Arg(std::string_view name, long long value) && { return std::move(Arg(name, std::to_string(value))); }
  Message& Arg(std::string_view name, int value) & { return Arg(name, std::to_string(value)); }
  Message&& Arg(std::string_view name, int value) && { return std::move(Arg(name, std::to_string(value))); }

  // In the current language, placeholders filled.
  std::string Str() const;
  operator std::string() const { return Str(); }  // NOLINT: reads as the text it is
  bool empty() const { return english_.empty(); }
  const std::string& english() const { return english_; }

 private:
  std::string english_, plural_;
  unsigned long n_ = 0;
  bool counted_ = false;
  std::vector<std::pair<std::string, std::string>> args_;
};

inline Message Tr(std::string_view english) { return Message(english); }
inline Message TrN(std::string_view singular, std::string_view plural, unsigned long n) { return Message(singular, plural, n); }

// Fills "{name}" placeholders of `pattern` from `args`; a brace that opens no known name stays.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& args);

namespace i18n {

// A language the game has a catalogue for: its code as the catalogues are named ("de", "pt_BR")
// and its name in itself ("Deutsch").
struct Language {
  std::string code;
  std::string name;
};

// The languages on offer, English first; set once at start by the game.
void SetLanguages(std::vector<Language> languages);
const std::vector<Language>& Languages();
bool IsKnown(std::string_view code);

// The code among Languages() that a locale name or language tag asks for ("de_AT.UTF-8",
// "pt-BR", "zh-Hans-CN"): the exact language and country first, then the language alone; "" when
// none matches. "C" and "POSIX" ask for none.
std::string MatchLocale(std::string_view locale);
// The language the system asks for, as gettext reads it: LANGUAGE (a colon-separated list, unless
// the locale is "C"), then LC_ALL, LC_MESSAGES and LANG, the first one set; "en" when none
// matches. `getenv` is the environment to read.
std::string FromEnvironment(const std::function<const char*(const char*)>& getenv);
// The same from a browser's list of preferred languages, best first.
std::string FromPreferred(const std::vector<std::string>& tags);

// Puts a language's catalogue in use (null: English). Every Tr() from now on reads it.
void Use(std::string code, std::shared_ptr<const Catalog> catalog);
const std::string& Current();
const Catalog* CurrentCatalog();
// Counts the changes of language, so that what was made for one can tell it is out of date.
uint64_t Generation();

}  // namespace i18n
}  // namespace engine
