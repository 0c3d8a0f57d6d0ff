// The player's language: the one the system asks for, or the one chosen in Settings (kept under
// "Language": "" follows the system), or for one run `--lang`. Applying one reads its catalogue
// from the data folder; a catalogue that is missing or broken means English, with one warning.
#pragma once
#include <filesystem>
#include <string>

namespace game {

class LanguageChoice {
 public:
  // Gives the game its list of languages (from the build's po/languages.tsv) and where the
  // compiled catalogues are ("CODE.mo"). Called before the command line is read, and again
  // once the data folder is known.
  static void SetUp(std::filesystem::path catalogDir);
  // Whether the game has the language `code` (English included), and all codes, comma-separated.
  static bool IsLanguage(const std::string& code);
  static std::string Codes();
  // The system's language as the environment asks for it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG).
  static std::string SystemLanguage();
  // The stored choice when it names a language of the game, else "" (follow the system).
  static std::string Stored();
  // Keeps the player's choice ("" follows the system) and saves the store at once.
  static void Store(const std::string& code);
  // The language a run starts in: `forced` (--lang) when given, else the stored choice, else the
  // system's.
  static std::string StartLanguage(const std::string& forced);
  // Puts `code`'s catalogue in use (English needs none). False, after one warning, when it cannot
  // be read; English is then in use.
  static bool Apply(const std::string& code);
};

}  // namespace game
