// Option helpers: where preferences go by default and how a parse error becomes one line.
#include "app/options.h"

#include <gtest/gtest.h>

// Passes both directories in as arguments, so no environment variable has to be set: an absolute
// first one wins, otherwise the home directory is used, and with neither the path is empty.
TEST(OptionsTest, PreferencesFollowTheBaseDirectoryRules) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/data/me", "/home/me", "/data/me/tidyrooms/prefs.json"},
      {"relative/dir", "/home/me", "/home/me/.local/share/tidyrooms/prefs.json"},  // relative: set aside
      {"", "/home/me", "/home/me/.local/share/tidyrooms/prefs.json"},
      {nullptr, "/home/me", "/home/me/.local/share/tidyrooms/prefs.json"},
      {"relative", nullptr, ""},
      {nullptr, "", ""},
  };
  for (const Case& c : cases) {
    // A std::string cannot be built from a null pointer, so an unset variable gets a label.
    SCOPED_TRACE(std::string(c.xdg ? c.xdg : "(unset)") + " / " + (c.home ? c.home : "(unset)"));
    EXPECT_EQ(app::DefaultPrefsPath(c.xdg, c.home).string(), c.expected);
  }
}

TEST(OptionsTest, AParseErrorIsOneLine) {
  EXPECT_EQ(app::UsageErrorLine("The following arguments were not expected: --a --b\n"),
            "tidyrooms: The following arguments were not expected: --a --b (see tidyrooms --help)");
  // A line break inside the message becomes a space; the trailing one above is dropped.
  EXPECT_EQ(app::UsageErrorLine("first\nsecond"), "tidyrooms: first second (see tidyrooms --help)");
}
