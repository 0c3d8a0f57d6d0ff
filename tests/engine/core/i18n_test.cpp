// Messages and the choice of language from the system's or the browser's settings.
#include "engine/core/i18n.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/catalog.h"
#include "support/mo_writer.h"

namespace engine::i18n {
namespace {

using namespace std::string_literals;

// Checks how a locale name, the environment or a browser's preference list leads to one of the
// offered languages, and how messages follow the language in use. The offered list and the current
// catalogue are state shared by the whole process, so the fixture sets the list before each test
// and puts both back to English afterwards. MatchLocale answers with an empty string when nothing
// fits, while FromEnvironment and FromPreferred fall back to "en".
class I18nTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetLanguages({{"en", "English"}, {"de", "Deutsch"}, {"pt_BR", "Português (Brasil)"}, {"zh_CN", "简体中文"}, {"ja", "日本語"}});
  }
  void TearDown() override {
    Use("en", nullptr);
    SetLanguages({{"en", "English"}});
  }
};

TEST_F(I18nTest, LocaleNamesAndTagsFindTheirCatalogue) {
  // Case, the separator, the encoding after a dot and the modifier after @ make no difference. A
  // language offered for one region serves its others, so pt_PT gets pt_BR, but zh_TW, zh_HK and
  // zh-Hant get nothing rather than zh_CN.
  const std::map<std::string, std::string> cases = {
      {"de_DE.UTF-8", "de"},   {"de_AT", "de"},        {"de", "de"},          {"DE-ch", "de"},
      {"pt_BR.utf8", "pt_BR"}, {"pt_PT", "pt_BR"},     {"pt", "pt_BR"},       {"zh_CN.GB2312", "zh_CN"},
      {"zh-Hans-SG", "zh_CN"}, {"zh", "zh_CN"},        {"zh_TW", ""},         {"zh-Hant", ""},
      {"zh-HK", ""},           {"ja_JP.eucJP", "ja"},  {"en_GB", "en"},       {"fr_FR", ""},
      {"C", ""},               {"POSIX", ""},          {"C.UTF-8", ""},       {"", ""},
      {"de_DE@euro", "de"},    {"-", ""},
  };
  for (const auto& [locale, code] : cases) EXPECT_EQ(MatchLocale(locale), code) << locale;
}

TEST_F(I18nTest, TheEnvironmentIsReadInGettextsOrder) {
  using Env = std::map<std::string, std::string>;
  const struct {
    Env env;
    const char* expected;
  } cases[] = {
      {{}, "en"},
      {{{"LANG", "de_DE.UTF-8"}}, "de"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}}, "ja"},
      {{{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "ja_JP.UTF-8"}, {"LC_ALL", "pt_BR.UTF-8"}}, "pt_BR"},
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:ja:de"}}, "ja"},      // the first of the list the game has
      {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:it"}}, "de"},         // none of the list: the locale
      {{{"LANG", "C"}, {"LANGUAGE", "ja"}}, "en"},                      // LANGUAGE is not read under "C"
      {{{"LANGUAGE", "ja"}}, "en"},                                     // nor with no locale at all
      {{{"LC_ALL", "fr_FR.UTF-8"}, {"LANG", "de_DE.UTF-8"}}, "en"},     // LC_ALL wins, and has no catalogue
      {{{"LC_ALL", ""}, {"LANG", "zh_CN.UTF-8"}}, "zh_CN"},             // an empty variable is not set
  };
  for (const auto& k : cases) {
    const Env env = k.env;
    // Stands in for getenv: null means unset, which differs from the empty value in the last case.
    // The returned pointer belongs to env, which outlives the call.
    auto get = [&env](const char* name) -> const char* {
      auto it = env.find(name);
      return it == env.end() ? nullptr : it->second.c_str();
    };
    std::string text;
    for (const auto& [name, value] : env) text += name + "=" + value + " ";
    EXPECT_EQ(FromEnvironment(get), k.expected) << text;
  }
  // The player's order decides, not the order of the offered list: fr-FR has no match, so pt-BR
  // wins although de would match too.
  EXPECT_EQ(FromPreferred({"fr-FR", "pt-BR", "de"}), "pt_BR");
  EXPECT_EQ(FromPreferred({"zh-TW", "en-US"}), "en");
  EXPECT_EQ(FromPreferred({}), "en");
}

TEST_F(I18nTest, MessagesReadTheCatalogueInUseAndFillTheirPlaceholders) {
  // These three are built before any catalogue is loaded and read again after each switch, so a
  // Message must keep its source text and arguments and translate only in Str(). TrN's number
  // picks the form; Arg separately fills in the placeholder.
  Message room = Tr("Room {n}").Arg("n", 3);
  Message left = TrN("{n} task left", "{n} tasks left", 5).Arg("n", 5);
  Message one = TrN("{n} task left", "{n} tasks left", 1).Arg("n", 1);
  EXPECT_EQ(room.Str(), "Room 3");
  EXPECT_EQ(left.Str(), "5 tasks left");
  EXPECT_EQ(one.Str(), "1 task left");
  // Arguments go by name, not by order, and an unknown placeholder or an unclosed brace stays as
  // written.
  EXPECT_EQ(Tr("{a} and {b}, {unknown} and {").Arg("b", "B").Arg("a", "A").Str(), "A and B, {unknown} and {");

  std::string error;
  std::shared_ptr<const Catalog> de(Catalog::FromBytes(
      test::MoBytes({{"Room {n}", "Zimmer {n}"}, {"{n} task left\0{n} tasks left"s, "noch {n} Aufgabe\0noch {n} Aufgaben"s}},
                    test::Header("nplurals=2; plural=(n != 1);")),
      &error));
  ASSERT_TRUE(de) << error;
  const uint64_t before = Generation();
  // With n != 1 as the rule, 5 gives form 1, "Aufgaben", and 1 gives form 0, "Aufgabe".
  Use("de", de);
  EXPECT_GT(Generation(), before);
  EXPECT_EQ(Current(), "de");
  EXPECT_EQ(room.Str(), "Zimmer 3");
  EXPECT_EQ(left.Str(), "noch 5 Aufgaben");
  EXPECT_EQ(one.Str(), "noch 1 Aufgabe");
  EXPECT_EQ(Tr("Not in the catalogue").Str(), "Not in the catalogue");
  // Without a catalogue the same message returns to its source text.
  Use("en", nullptr);
  EXPECT_EQ(room.Str(), "Room 3");
}

}  // namespace
}  // namespace engine::i18n
