// The choice of language and the reading of its catalogue.
#include "state/language_choice.h"

#include <cstdlib>
#include <memory>
#include <utility>

#include "engine/core/catalog.h"
#include "engine/core/i18n.h"
#include "engine/core/log.h"
#include "engine/prefs/prefs_store.h"
#include "state/prefs_keys.h"

namespace game {

namespace {

// Picks the language code for a run and puts its catalogue in use. SetUp comes first, because it
// supplies both the folder Apply reads from and the language list behind each check of a code.
// StartLanguage only chooses and Store only saves; the texts change when Apply is called.
std::filesystem::path& CatalogDir() {
  static std::filesystem::path dir;
  return dir;
}

// po/languages.tsv, made into a table by the build.
const std::vector<engine::i18n::Language>& BuiltLanguages() {
  static const std::vector<engine::i18n::Language> all = {
#include "languages.inc"
  };
  return all;
}

}  // namespace

void LanguageChoice::SetUp(std::filesystem::path catalogDir) {
  CatalogDir() = std::move(catalogDir);
  engine::i18n::SetLanguages(BuiltLanguages());
}

bool LanguageChoice::IsLanguage(const std::string& code) { return engine::i18n::IsKnown(code); }

std::string LanguageChoice::Codes() {
  std::string all;
  // The separator is empty while nothing has been added, so codes "en" and "de" give "en, de".
  for (const auto& l : engine::i18n::Languages()) all += (all.empty() ? "" : ", ") + l.code;
  return all;
}

std::string LanguageChoice::SystemLanguage() {
  return engine::i18n::FromEnvironment([](const char* name) -> const char* { return std::getenv(name); });
}

std::string LanguageChoice::Stored() {
  std::string code = engine::Prefs::GetString(prefs_keys::kLanguage);
  // A stored code that is not in the language list reads as "", so StartLanguage moves on to the
  // system's language.
  return engine::i18n::IsKnown(code) ? code : std::string();
}

void LanguageChoice::Store(const std::string& code) {
  engine::Prefs::SetString(prefs_keys::kLanguage, code);
  engine::Prefs::Save();
}

std::string LanguageChoice::StartLanguage(const std::string& forced) {
  // An unknown forced code is passed over, not treated as an error.
  if (!forced.empty() && engine::i18n::IsKnown(forced)) return forced;
  if (std::string stored = Stored(); !stored.empty()) return stored;
  return SystemLanguage();
}

bool LanguageChoice::Apply(const std::string& code) {
  // English is built in and uses no catalogue. An unknown code ends up in English too, but returns
  // false so the caller can tell.
  if (code == "en" || !engine::i18n::IsKnown(code)) {
    engine::i18n::Use("en", nullptr);
    return code == "en";
  }
  const std::filesystem::path file = CatalogDir() / (code + ".mo");
  std::string error;
  std::shared_ptr<const engine::Catalog> catalog = engine::Catalog::FromFile(file.string(), &error);
  if (!catalog) {
    engine::Log::Warning("The " + code + " texts could not be read from " + file.string() + " (" + error + "): the game speaks English");
    engine::i18n::Use("en", nullptr);
    return false;
  }
  // The language is switched only once its catalogue has loaded, so code and texts always change
  // together.
  engine::i18n::Use(code, std::move(catalog));
  return true;
}

}  // namespace game
