// The player's language: where a run's language comes from, a broken catalogue, the Settings
// choice applied at once, and the kept quit moment, which no language or locale changes.
#include "state/language_choice.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale>
#include <regex>

#include "engine/core/device_clock.h"
#include "engine/core/i18n.h"
#include "engine/ui/ui.h"
#include "frontend/player_option_views.h"
#include "scenes/scenes.h"
#include "state/prefs_keys.h"
#include "support/cli.h"
#include "support/fresh_statics.h"
#include "support/harness.h"
#include "support/mo_writer.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// A folder of catalogues for the test: a good German one and a broken French one.
class LanguageChoiceTest : public ::testing::Test {
 protected:
  // Builds the folder before each test, under a name with the process id so that test programs
  // running at once do not share it. The folder and the language list are both in place before a
  // test calls Apply.
  void SetUp() override {
    dir = fs::temp_directory_path() / ("tr_lang_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    Write("de.mo", test::MoBytes({{"Settings", "Einstellungen"}, {"Language", "Sprache"}, {"Automatic", "Automatisch"}},
                                 test::Header("nplurals=2; plural=(n != 1);")));
    // The file exists but does not parse, so Apply("fr") fails on the content; the missing-file
    // case comes from removing de.mo in the first test.
    Write("fr.mo", "not a catalogue");
    LanguageChoice::SetUp(dir);
    engine::i18n::SetLanguages({{"en", "English"}, {"de", "Deutsch"}, {"fr", "Français"}});
  }
  void TearDown() override {
    // The language is shared by the whole process, so it goes back to English here. English needs
    // no catalogue: the ids are the English texts.
    engine::i18n::Use("en", nullptr);
    LanguageChoice::SetUp({});
    fs::remove_all(dir);
  }
  // Binary mode keeps the catalogue's NUL and length bytes exact. The unnamed stream closes at the
  // end of the statement, so the file is complete on return.
  void Write(const std::string& name, const std::string& bytes) { std::ofstream(dir / name, std::ios::binary) << bytes; }

  // Must stay above the harness: members are built in declaration order, so the statics are reset
  // before the engine starts.
  test::FreshStatics fresh;
  test::Harness h;
  fs::path dir;
};

TEST_F(LanguageChoiceTest, ACatalogueThatCannotBeReadMeansEnglishWithOneWarning) {
  EXPECT_TRUE(LanguageChoice::Apply("de"));
  EXPECT_EQ(engine::i18n::Current(), "de");
  EXPECT_EQ(engine::Tr("Settings").Str(), "Einstellungen");
  EXPECT_FALSE(LanguageChoice::Apply("fr"));
  EXPECT_EQ(engine::i18n::Current(), "en");
  EXPECT_EQ(engine::Tr("Settings").Str(), "Settings");
  // German loaded a moment ago, yet the next Apply must fail: each call depends on the file as it
  // is now, not on an earlier load.
  fs::remove(dir / "de.mo");
  EXPECT_FALSE(LanguageChoice::Apply("de"));
  EXPECT_EQ(engine::i18n::Current(), "en");
  std::vector<std::string> warnings;
  for (const auto& line : h.log->lines)
    if (line.level == engine::LogLevel::Warning) warnings.push_back(line.text);
  ASSERT_EQ(warnings.size(), 2u) << "one for each catalogue that could not be read";
  // rfind(prefix, 0) == 0 means "starts with", so the reason in brackets after the path is left
  // open.
  EXPECT_EQ(warnings[0].rfind("The fr texts could not be read from " + (dir / "fr.mo").string() + " (", 0), 0u) << warnings[0];
  EXPECT_EQ(warnings[1].rfind("The de texts could not be read from", 0), 0u) << warnings[1];
}

TEST_F(LanguageChoiceTest, ARunStartsInTheForcedThenTheStoredThenTheSystemsLanguage) {
  setenv("LANG", "de_DE.UTF-8", 1);
  EXPECT_EQ(LanguageChoice::StartLanguage(""), "de");
  // The choice names a language without regard to its catalogue: "fr" is returned here although
  // fr.mo is broken, and falling back to English is left to Apply.
  engine::Prefs::SetString(prefs_keys::kLanguage, "fr");
  EXPECT_EQ(LanguageChoice::StartLanguage(""), "fr");
  EXPECT_EQ(LanguageChoice::StartLanguage("en"), "en");
  engine::Prefs::SetString(prefs_keys::kLanguage, "klingon");
  EXPECT_EQ(LanguageChoice::Stored(), "") << "an unknown stored language follows the system";
  EXPECT_EQ(LanguageChoice::StartLanguage(""), "de");
  // setenv changes the whole process and outlives the test, so LANG is left at a value that names
  // no language.
  setenv("LANG", "C.UTF-8", 1);
}

TEST_F(LanguageChoiceTest, TheSettingsChoiceAppliesAtOnceToEveryTextAndIsKept) {
  scenes::GameOptions options;
  scenes::RegisterAll(h.engine(), options);
  scenes::CreateKeptObjects(h.engine(), "Home", options);
  h.engine().LoadSceneNow("Home");
  h.Frames(3);
  // The Settings panel is hidden: found through its parent, as the relabelling finds it.
  engine::SceneObject* settings = nullptr;
  for (engine::SceneObject* p : h.engine().Find("Canvas/PopUps")->children())
    if (p->name == "PopUpSettings") settings = p;
  ASSERT_TRUE(settings);
  auto* picker = settings->GetComponent<LanguagePicker>();
  ASSERT_TRUE(picker && picker->current);
  engine::Text* title = settings->Find("AnimationHolder/Title")->GetComponent<engine::Text>();
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, "Settings");
  EXPECT_EQ(picker->current->text, "Automatic");

  // No frame runs between this call and the checks, so the title, the picker's label and the
  // stored preference must all change inside Choose.
  picker->Choose("de");
  EXPECT_EQ(title->text, "Einstellungen");
  EXPECT_EQ(picker->current->text, "Deutsch");
  EXPECT_EQ(engine::Prefs::GetString(prefs_keys::kLanguage), "de");

  setenv("LANG", "C.UTF-8", 1);
  // The empty code means "follow the system" and is stored as such. The label must also return
  // from German to "Automatic", not "Automatisch".
  picker->Choose("");
  EXPECT_EQ(engine::i18n::Current(), "en") << "following a system that asks for none of the languages";
  EXPECT_EQ(title->text, "Settings");
  EXPECT_EQ(picker->current->text, "Automatic");
  EXPECT_EQ(engine::Prefs::GetString(prefs_keys::kLanguage), "");
}

TEST(LanguageOptionTest, UnknownLangIsAUsageErrorAndTheDumpNamesTheLanguage) {
  test::RunResult bad = test::RunGame("--headless --lang xx --exit-after 0");
  EXPECT_EQ(bad.status, 2) << bad.out;
  EXPECT_NE(bad.out.find("--lang must be one of en"), std::string::npos) << bad.out;

  const fs::path script = fs::temp_directory_path() / ("tr_lang_dump_" + std::to_string(::getpid()) + ".txt");
  std::ofstream(script) << "dump\n";
  // A preferences file of its own keeps a language stored on this machine out of the result.
  const fs::path prefs = fs::temp_directory_path() / ("tr_lang_prefs_" + std::to_string(::getpid()) + ".json");
  // LANG reaches only the child process. It asks for German, so "en" in the dump can only come
  // from the option.
  test::RunResult run = test::RunGame("--headless --prefs " + prefs.string() + " --script " + script.string() + " --lang en", "LANG=de_DE.UTF-8");
  fs::remove(script);
  fs::remove(prefs);
  auto states = test::StateLines(run.out);
  ASSERT_EQ(states.size(), 1u) << run.out;
  EXPECT_EQ(states[0]["Language.current"], "en") << "--lang over the system's";
}

// The quit moment is kept in one form whatever the locale: written under one and read under
// another, the calendar still finds the day.
TEST(QuitMomentTest, KeptTextIsTheSameUnderAGermanAndAJapaneseLocale) {
  // The one-digit day, minute-five and second-seven values show the padding: the day gets a space
  // ("Feb  3"), the time gets zeros ("21:05:07").
  const engine::LocalDateTime t{2026, 2, 3, 21, 5, 7};
  const std::regex kept(R"(^[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\d \d\d:\d\d:\d\d \d{4}$)");
  // Copied into a string because later setlocale calls may overwrite the text the returned pointer
  // refers to.
  const std::string before = std::setlocale(LC_ALL, nullptr);
  int tried = 0;
  for (const char* name : {"de_DE.UTF-8", "ja_JP.UTF-8"}) {
    // Both the environment and the C locale are switched, so a formatter that consulted either one
    // would be caught.
    setenv("LC_ALL", name, 1);
    if (!std::setlocale(LC_ALL, name)) continue;  // not generated on this machine
    ++tried;
    const std::string text = engine::FormatDateTime(t);
    EXPECT_EQ(text, "Tue Feb  3 21:05:07 2026") << name;
    EXPECT_TRUE(std::regex_match(text, kept)) << text;
    engine::LocalDateTime back;
    ASSERT_TRUE(engine::ParseDateTime(text, &back)) << name;
    EXPECT_EQ(back, t) << name;
    // What an earlier version kept under this locale still reads.
    const std::string old = engine::FormatDateTime(t, std::locale(name));
    ASSERT_TRUE(engine::ParseDateTime(old, &back)) << name << ": " << old;
    EXPECT_EQ(back, t) << name;
  }
  // LC_ALL takes precedence over LANG and is inherited by child processes, so leaving it set could
  // change what later tests see.
  unsetenv("LC_ALL");
  std::setlocale(LC_ALL, before.c_str());
  // Without either locale the loop checked nothing, so the test reports a skip instead of a pass;
  // one available locale is enough to count.
  if (tried == 0) GTEST_SKIP() << "neither de_DE.UTF-8 nor ja_JP.UTF-8 is generated here (tools/install-deps --test makes them)";
}

}  // namespace
}  // namespace game
