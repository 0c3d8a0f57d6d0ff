// The .mo reader and plural rules: what a good catalogue answers, and that no broken file is read
// past its end or taken for a catalogue.
#include "engine/core/catalog.h"

#include <gtest/gtest.h>

#include <string>

#include "support/mo_writer.h"

namespace engine {
namespace {

using namespace std::string_literals;

// Builds .mo files in memory with the test writer, loads them through Catalog, and checks both the
// answers and the refusals. The plural rule travels in the catalogue's header, so it is tested
// through FindPlural on a loaded file as well as on its own through PluralRule. The refusal tests
// damage a rule or one place in a good file and expect no catalogue.
const char* const kPolish = "nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2);";

TEST(CatalogTest, FindsTranslationsAndPluralFormsByTheLanguagesRule) {
  // The s suffix keeps the NULs that separate the singular from the plural and one form from the
  // next; as plain C strings these texts would end at the first NUL.
  const std::string bytes = test::MoBytes({{"Play", "Graj"},
                                           {"Untranslated", ""},
                                           {"{n} task\0{n} tasks"s, "{n} zadanie\0{n} zadania\0{n} zadań"s}},
                                          test::Header(kPolish));
  std::string error;
  auto c = Catalog::FromBytes(bytes, &error);
  ASSERT_TRUE(c) << error;
  ASSERT_TRUE(c->Find("Play"));
  EXPECT_EQ(*c->Find("Play"), "Graj");
  EXPECT_EQ(c->Find("Untranslated"), nullptr) << "an empty translation is none";
  EXPECT_EQ(c->Find("Missing"), nullptr);
  EXPECT_EQ(c->plural().forms(), 3);
  // The teens tell a right rule from a nearly right one: 12%10 is 2, but 12%100 is neither below
  // 10 nor at least 20, so 12 takes form 2, while 22 takes form 1. 112 and 122 repeat this past a
  // hundred.
  const struct {
    unsigned long n;
    const char* form;
  } cases[] = {{1, "{n} zadanie"}, {2, "{n} zadania"}, {4, "{n} zadania"}, {5, "{n} zadań"}, {12, "{n} zadań"},
               {22, "{n} zadania"}, {25, "{n} zadań"}, {0, "{n} zadań"}, {112, "{n} zadań"}, {122, "{n} zadania"}};
  for (const auto& k : cases) {
    // The lookup key is the singular alone, though the entry was stored under singular and plural
    // together.
    const std::string* found = c->FindPlural("{n} task", k.n);
    ASSERT_TRUE(found) << k.n;
    EXPECT_EQ(*found, k.form) << k.n;
  }
}

// Besides real rules, the table pins the operators: 2 - 1 * 3 + 4 must group as (2 - 3) + 4 = 3,
// and a division by zero must yield form 0 instead of trapping.
TEST(CatalogTest, PluralRulesOfTheGamesLanguages) {
  const struct {
    const char* rule;
    unsigned long n;
    int form;
  } cases[] = {
      {"n != 1", 1, 0},       {"n != 1", 0, 1},       {"n > 1", 0, 0},          {"n > 1", 1, 0},     {"n > 1", 2, 1},
      {"0", 7, 0},            {"(n != 1)", 21, 1},
      // Russian
      {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)", 21, 0},
      {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)", 11, 2},
      {"(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)", 23, 1},
      {"!(n == 1)", 1, 0},    {"n / 0", 5, 0},        {"2 - 1 * 3 + 4", 0, 3},  {"n <= 2 ? n : 9", 2, 2},
  };
  for (const auto& k : cases) {
    PluralRule r;
    ASSERT_TRUE(PluralRule::Parse(k.rule, &r)) << k.rule;
    // Ten forms is more than any case expects, so the cut-off tested below cannot hide a wrong
    // result here.
    r.SetForms(10);
    EXPECT_EQ(r.FormFor(k.n), k.form) << k.rule << " for " << k.n;
  }
  // A form past the count the header gives is taken as the first.
  PluralRule r;
  ASSERT_TRUE(PluralRule::Parse("n", &r));
  r.SetForms(2);
  EXPECT_EQ(r.FormFor(5), 0);
}

TEST(CatalogTest, MalformedPluralRulesAreRefused) {
  // The brackets balance, so only the depth of 200 can be the reason for refusal.
  std::string deep(200, '(');
  deep += "n" + std::string(200, ')');
  for (const char* bad : {"", "n !=", "(n", "n ? 1", "n ? 1 : ", "m", "n 1", "n + + 1", "99999999999999", "n = 1"}) {
    PluralRule r;
    EXPECT_FALSE(PluralRule::Parse(bad, &r)) << bad;
  }
  PluralRule r;
  EXPECT_FALSE(PluralRule::Parse(deep, &r)) << "nesting without end";
  std::string error;
  // A bad rule costs the whole catalogue, even with sound entries. In the second header the rule
  // parses, but a count of zero leaves no form to choose.
  EXPECT_FALSE(Catalog::FromBytes(test::MoBytes({{"a", "b"}}, test::Header("nplurals=2; plural=n ==;")), &error));
  EXPECT_FALSE(Catalog::FromBytes(test::MoBytes({{"a", "b"}}, test::Header("nplurals=0; plural=0;")), &error));
}

TEST(CatalogTest, BrokenFilesAreNoCatalogue) {
  const std::string good = test::MoBytes({{"Play", "Jouer"}, {"Yes", "Oui"}}, test::Header("nplurals=2; plural=(n > 1);"));
  std::string error;
  ASSERT_TRUE(Catalog::FromBytes(good, &error)) << error;
  // Copies the good file and overwrites four bytes at the given offset, lowest byte first, so each
  // case differs from a loadable file in one field.
  auto with = [&](size_t at, uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return b;
  };
  std::string noNul = good;
  noNul.back() = 'x';  // the last string loses its closing NUL
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"cut inside the header", good.substr(0, 20)},
      {"cut inside the strings", good.substr(0, good.size() - 3)},
      {"wrong magic number", with(0, 0x12345678)},
      {"a later revision", with(4, 0x00020000)},
      {"more entries than the file holds", with(8, 0x7fffffff)},
      {"a table past the end", with(12, 0xfffffff0)},
      {"a string's offset past the end", with(28 + 4, 0xffffff00)},
      {"a string's length past the end", with(28, 0xffffff00)},
      {"a string without its NUL", noNul},
  };
  for (const auto& k : cases) {
    // Cleared so that a message left by the previous case cannot satisfy the check.
    error.clear();
    EXPECT_FALSE(Catalog::FromBytes(k.bytes, &error)) << k.what;
    EXPECT_FALSE(error.empty()) << k.what;
  }
  EXPECT_FALSE(Catalog::FromFile("/nonexistent/de.mo", &error));
  EXPECT_EQ(error, "cannot be opened");
}

}  // namespace
}  // namespace engine
