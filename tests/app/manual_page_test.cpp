// The manual page (data/tidyrooms.6) keeps in step with the program: it names every option that
// --help lists (the content subcommand's too) and every script command, and nothing that is gone.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/headless/script.h"
#include "support/cli.h"

namespace {

using Names = std::set<std::string>;

std::string ManualText() {
  std::ifstream in(TR_MAN_PAGE);
  std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  // roff writes a minus sign as "\-".
  return std::regex_replace(text, std::regex(R"(\\-)"), "-");
}

// The long options in the first column of a --help text ("  -h,--help   ..." gives --help).
Names HelpOptions(const std::string& help) {
  Names names;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("  -", 0) != 0) continue;
    std::string first = line.substr(2, line.find(' ', 2) - 2);
    std::istringstream parts(first);
    for (std::string part; std::getline(parts, part, ',');)
      if (part.rfind("--", 0) == 0) names.insert(part);
  }
  return names;
}

Names OptionsIn(const std::string& text) {
  Names names;
  std::regex option(R"((^|[^-\w])(--[a-z][a-z0-9-]*))");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), option); it != std::sregex_iterator(); ++it)
    names.insert((*it)[2]);
  return names;
}

// The commands the --script entry lists: its ".B NAME" and ".BR NAME ," lines.
Names ScriptCommandsIn(const std::string& manual) {
  Names names;
  size_t start = manual.find(".BI --script ");
  if (start == std::string::npos) return names;
  size_t end = manual.find("\n.TP", start);
  std::istringstream lines(manual.substr(start, end - start));
  std::regex command(R"(^\.BR? ([a-z][a-z-]*)\b.*)");
  std::smatch m;
  for (std::string line; std::getline(lines, line);)
    if (std::regex_match(line, m, command)) names.insert(m[1]);
  return names;
}

}  // namespace

TEST(ManualPageTest, NamesEveryOptionOfHelpAndNoOther) {
  const std::string manual = ManualText();
  ASSERT_NE(manual.find(".SH OPTIONS"), std::string::npos) << "no manual page at " TR_MAN_PAGE;
  auto help = test::RunGame("--help");
  auto content = test::RunGame("content --help");
  ASSERT_EQ(help.status, 0) << help.out;
  ASSERT_EQ(content.status, 0) << content.out;
  Names options = HelpOptions(help.out);
  Names subOptions = HelpOptions(content.out);
  options.insert(subOptions.begin(), subOptions.end());
  ASSERT_GT(options.size(), 20u) << help.out;

  const Names inManual = OptionsIn(manual);
  for (const auto& o : options) EXPECT_TRUE(inManual.count(o)) << "the manual page does not name " << o;
  for (const auto& o : inManual) EXPECT_TRUE(options.count(o)) << "the manual page names " << o << ", which --help does not list";
  EXPECT_NE(manual.find("\n.B tidyrooms content"), std::string::npos) << "the content subcommand is not in the synopsis";
}

TEST(ManualPageTest, ListsEveryScriptCommand) {
  Names commands;
  for (auto name : engine::ScriptCommandNames()) commands.insert(std::string(name));
  ASSERT_GT(commands.size(), 10u);
  EXPECT_EQ(ScriptCommandsIn(ManualText()), commands);
}
