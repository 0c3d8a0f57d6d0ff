// Messages, the choice of language and the catalogue in use.
#include "engine/core/i18n.h"

#include <algorithm>

#include "engine/core/catalog.h"

namespace engine {

Message& Message::Arg(std::string_view name, std::string value) & {
  args_.emplace_back(std::string(name), std::move(value));
  return *this;
}

// The lookup happens on every call, so a Message kept across a change of language gives its text
// in the new one.
std::string Message::Str() const {
  const Catalog* catalog = i18n::CurrentCatalog();
  const std::string* found = nullptr;
  if (catalog) found = counted_ ? catalog->FindPlural(english_, n_) : catalog->Find(english_);
  // Without a translation the English text stands in: the singular for an uncounted message or for
  // n of 1, the plural for other counts, 0 included.
  std::string_view pattern = found ? std::string_view(*found) : !counted_ || n_ == 1 ? std::string_view(english_) : std::string_view(plural_);
  return args_.empty() ? std::string(pattern) : FillPlaceholders(pattern, args_);
}

// Goes through the pattern once, left to right. Inserted values are not scanned again, so braces
// inside a value stay as they are. If a name was added twice, the first value wins.
std::string FillPlaceholders(std::string_view pattern, const std::vector<std::pair<std::string, std::string>>& args) {
  std::string out;
  out.reserve(pattern.size());
  size_t at = 0;
  while (at < pattern.size()) {
    size_t open = pattern.find('{', at);
    if (open == std::string_view::npos) break;
    size_t close = pattern.find('}', open);
    if (close == std::string_view::npos) break;
    out.append(pattern.substr(at, open - at));
    std::string_view name = pattern.substr(open + 1, close - open - 1);
    auto it = std::find_if(args.begin(), args.end(), [&](const auto& a) { return a.first == name; });
    if (it != args.end()) {
      out += it->second;
      at = close + 1;
    } else {
      out += '{';
      // Only the brace is passed over, so a placeholder inside the failed span is still found:
      // with a value for name, "{{name}" gives "{" and then the value.
      at = open + 1;
    }
  }
  // Also copies an opening brace that is never closed, with the text after it.
  out.append(pattern.substr(at));
  return out;
}

namespace i18n {

namespace {

struct State {
  std::vector<Language> languages{{"en", "English"}};
  std::string current = "en";
  std::shared_ptr<const Catalog> catalog;
  // Goes up on each Use, even for the same language, so a holder of derived text can compare
  // numbers to see that it is stale.
  uint64_t generation = 0;
};

State& S() {
  static State state;
  return state;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

void SetLanguages(std::vector<Language> languages) { S().languages = std::move(languages); }
const std::vector<Language>& Languages() { return S().languages; }

bool IsKnown(std::string_view code) {
  const auto& all = S().languages;
  return std::any_of(all.begin(), all.end(), [&](const Language& l) { return l.code == code; });
}

// Returns the code as the language list spells it, or an empty string for no match. An exact
// country match comes first, then the bare language, then another country's variant.
std::string MatchLocale(std::string_view locale) {
  // "ll_CC.codeset@modifier" or a tag "ll-Script-CC": the language, an optional script, the country.
  locale = locale.substr(0, locale.find_first_of(".@"));
  if (locale.empty() || locale == "C" || locale == "POSIX") return {};
  std::vector<std::string> parts;
  size_t at = 0;
  // With <=, even a trailing separator yields a last, empty part; setting `at` past the end stops
  // the loop.
  while (at <= locale.size()) {
    size_t end = locale.find_first_of("_-", at);
    if (end == std::string_view::npos) end = locale.size();
    parts.push_back(std::string(locale.substr(at, end - at)));
    at = end + 1;
  }
  const std::string language = Lower(parts[0]);
  std::string country, script;
  for (size_t i = 1; i < parts.size(); ++i) {
    // Parts are told apart by length alone: "zh-Hans-CN" gives script "hans" and country "cn".
    // Other lengths are ignored.
    if (parts[i].size() == 4) script = Lower(parts[i]);
    else if (parts[i].size() == 2 || parts[i].size() == 3) country = Lower(parts[i]);
  }
  // Chinese in traditional characters is not Simplified Chinese with another country.
  if (language == "zh" && (script == "hant" || (script.empty() && (country == "tw" || country == "hk" || country == "mo")))) return {};
  const auto& all = S().languages;
  for (const Language& l : all) {
    std::string code = Lower(l.code);
    // "pt-BR" and "pt_BR.UTF-8" both become "pt_br" here, which matches a listed "pt_BR".
    if (!country.empty() && code == language + "_" + country) return l.code;
  }
  // The language alone: its catalogue without a country, else the one catalogue for it.
  for (const Language& l : all)
    if (Lower(l.code) == language) return l.code;
  for (const Language& l : all) {
    std::string code = Lower(l.code);
    // The underscore check keeps "fi" from matching "fil_PH". With several variants, the first
    // listed wins.
    if (code.size() > language.size() && code.compare(0, language.size(), language) == 0 && code[language.size()] == '_') return l.code;
  }
  return {};
}

// An empty variable counts as unset. The views point into what `getenv` returned, so those strings
// must stay valid through the later calls.
std::string FromEnvironment(const std::function<const char*(const char*)>& getenv) {
  auto get = [&](const char* name) -> std::string_view {
    const char* v = getenv(name);
    return v ? std::string_view(v) : std::string_view();
  };
  std::string_view locale = get("LC_ALL");
  if (locale.empty()) locale = get("LC_MESSAGES");
  if (locale.empty()) locale = get("LANG");
  const std::string_view bare = locale.substr(0, locale.find_first_of(".@"));
  // As gettext does, LANGUAGE counts only where a locale other than "C" is set.
  if (std::string_view list = get("LANGUAGE"); !list.empty() && !bare.empty() && bare != "C" && bare != "POSIX") {
    size_t at = 0;
    while (at <= list.size()) {
      size_t end = list.find(':', at);
      if (end == std::string_view::npos) end = list.size();
      // An entry without a match, or an empty one, falls through to the next.
      if (std::string code = MatchLocale(list.substr(at, end - at)); !code.empty()) return code;
      at = end + 1;
    }
  }
  if (std::string code = MatchLocale(locale); !code.empty()) return code;
  return "en";
}

std::string FromPreferred(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags)
    if (std::string code = MatchLocale(tag); !code.empty()) return code;
  return "en";
}

// Replacing the catalogue drops this state's hold on the old one, so pointers got from
// CurrentCatalog must not be kept across this call. A null catalogue makes messages show their
// English text.
void Use(std::string code, std::shared_ptr<const Catalog> catalog) {
  State& s = S();
  s.current = std::move(code);
  s.catalog = std::move(catalog);
  ++s.generation;
}

const std::string& Current() { return S().current; }
const Catalog* CurrentCatalog() { return S().catalog.get(); }
uint64_t Generation() { return S().generation; }

}  // namespace i18n
}  // namespace engine
