// Preferences store: the file format as a player would edit it, loading, setting aside bad files,
// and saves that never leave half a file or lose the old one.
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "engine/core/log.h"
#include "engine/scene/engine.h"
#include "platform/headless/headless_platform.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are, so a comparison also checks newlines and NULs. A file
// that can't be opened reads as an empty string.
std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content, and a string_view carries embedded NULs through. The stream closes
// on return, so the text is on disk before a store opens the file. The parent folder must exist
// already.
void WriteText(const fs::path& p, std::string_view text) {
  std::ofstream out(p, std::ios::binary);
  out << text;
}

// Gives each test its own scratch folder and its own in-memory log. GoogleTest builds a new
// fixture per test, so log_ starts empty and a test can check the exact number of lines it caused.
class PrefsStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The pid separates test processes running side by side, and the counter separates the tests
    // within one process.
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() /
           ("tidyrooms-prefs-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // A folder left by an earlier process with the same pid would spoil the tests that compare the
    // exact list of files.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Log::AddSink(log_);
  }
  void TearDown() override {
    Log::RemoveSink(log_);
    std::error_code ec;
    // Owner rights are put back first, because a folder without them can't be emptied. The
    // error_code overloads keep a failed cleanup from throwing.
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  int CountLevel(LogLevel level) const {
    int n = 0;
    for (const auto& line : log_->lines) n += line.level == level;
    return n;
  }
  // The level and the text must match on the same line; a warning and an unrelated error that
  // holds the text don't add up to a match.
  bool Logged(LogLevel level, std::string_view part) const {
    for (const auto& line : log_->lines)
      if (line.level == level && line.text.find(part) != std::string::npos) return true;
    return false;
  }
  // Directory iteration has no fixed order, so the names are sorted to compare with a literal
  // list. Subfolders are listed by name but not entered.
  std::vector<std::string> FilesIn(const fs::path& d) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(d)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path dir_;
  std::shared_ptr<MemoryLogSink> log_ = std::make_shared<MemoryLogSink>();
};

TEST_F(PrefsStoreTest, RoundTripsThroughARealFile) {
  fs::path path = dir_ / "not-yet" / "prefs.json";  // the folder is created by the first save
  auto store = PrefsStore::OpenFile(path);
  EXPECT_FALSE(store->HasKey("LastLevel"));
  store->SetInt("LastLevel", 3);
  store->SetString("VremeQuit", "12/22/2026 21:00:00");
  // The two ends of the int range show that neither the writer nor the range check on loading is
  // off by one.
  store->SetInt("min", INT_MIN);
  store->SetInt("max", INT_MAX);
  store->SetString("看视频获得提示", "看视频获得提示");
  // The NUL is joined on as a one-character std::string, since a NUL inside the literal would end
  // the text there.
  store->SetString("escapes", "quote \" backslash \\ tab \t newline \n nul " + std::string(1, '\0') + " end");
  store->SetString("empty", "");
  ASSERT_TRUE(store->Save());

  auto loaded = PrefsStore::OpenFile(path);
  EXPECT_EQ(loaded->GetInt("LastLevel"), 3);
  EXPECT_EQ(loaded->GetString("VremeQuit"), "12/22/2026 21:00:00");
  EXPECT_EQ(loaded->GetInt("min"), INT_MIN);
  EXPECT_EQ(loaded->GetInt("max"), INT_MAX);
  EXPECT_EQ(loaded->GetString("看视频获得提示"), "看视频获得提示");
  // Compared with the first store's value, not a literal, so the embedded NUL and what follows it
  // count too.
  EXPECT_EQ(loaded->GetString("escapes"), store->GetString("escapes"));
  // HasKey shows that an empty string is kept as a value and not treated as an absent key.
  EXPECT_TRUE(loaded->HasKey("empty"));
  EXPECT_EQ(loaded->ToJson(), store->ToJson());
  EXPECT_EQ(FilesIn(path.parent_path()), std::vector<std::string>{"prefs.json"});  // no temp file left
  EXPECT_TRUE(log_->lines.empty());

  // Deletions are saved too.
  loaded->DeleteKey("LastLevel");
  ASSERT_TRUE(loaded->Save());
  // A new store is opened here so that the answer comes from the disk and not from the memory of
  // the store that did the deleting.
  EXPECT_FALSE(PrefsStore::OpenFile(path)->HasKey("LastLevel"));
  loaded->DeleteAll();
  ASSERT_TRUE(loaded->Save());
  EXPECT_EQ(ReadText(path), "{}\n");
}

TEST_F(PrefsStoreTest, FileIsSortedAndIndentedForAPlayerToEdit) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  store->SetString("VremeQuit", "12/22/2026 21:00:00");
  store->SetInt("LastLevel", 3);
  store->SetString("hint", "看视频");
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(ReadText(path),
            "{\n  \"LastLevel\": 3,\n  \"VremeQuit\": \"12/22/2026 21:00:00\",\n  \"hint\": \"看视频\"\n}\n");
}

TEST_F(PrefsStoreTest, MissingFileIsAnEmptyStoreWithoutWarning) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  EXPECT_EQ(store->path(), path);
  EXPECT_EQ(store->ToJson(), nlohmann::json::object());
  EXPECT_TRUE(store->Save());  // nothing changed: nothing to write
  // A save with no pending change reports success without creating the file.
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(log_->lines.empty());
}

TEST_F(PrefsStoreTest, WrongTypeReadsAsDefault) {
  // A default-constructed store has no file behind it: its path is empty, and Save still returns
  // true after changes.
  PrefsStore store;
  store.SetString("name", "7");
  store.SetInt("count", 5);
  // No conversion takes place: the string "7" isn't read as the number 7, so the caller's default
  // of -1 comes back.
  EXPECT_EQ(store.GetInt("name", -1), -1);
  EXPECT_EQ(store.GetString("count", "none"), "none");
  EXPECT_EQ(store.GetInt("absent", 42), 42);
  EXPECT_EQ(store.GetString("absent", "dflt"), "dflt");
  EXPECT_TRUE(store.HasKey("name"));
  // Writing the other type replaces the value.
  store.SetInt("name", 9);
  EXPECT_EQ(store.GetInt("name"), 9);
  // A key holds one value of one type, so after SetInt the old string "7" is gone and the string
  // read gives its default.
  EXPECT_EQ(store.GetString("name", "x"), "x");
  EXPECT_TRUE(store.Save());
  EXPECT_TRUE(store.path().empty());
}

// One input with the map it must give and the keys it must lose. The dropped keys include their
// quotation marks as the log prints them; a bare n or e would match nearly any message.
struct ParseCase {
  const char* text;
  PrefsStore::Map expected;
  std::vector<std::string> droppedKeys;
};

// The limits are exact: 2147483647 loads and 2147483648 is dropped. The way a number is written
// counts too, so 3.0 and 1e2 are dropped although their values are whole.
TEST_F(PrefsStoreTest, ParseKeepsIntegersAndStringsAndDropsTheRestByName) {
  const ParseCase cases[] = {
      {R"({"a": 1, "b": "x"})", {{"a", 1}, {"b", std::string("x")}}, {}},
      {R"({"max": 2147483647, "min": -2147483648})", {{"max", INT_MAX}, {"min", INT_MIN}}, {}},
      {R"({"over": 2147483648, "under": -2147483649, "huge": 18446744073709551616, "ok": 0})",
       {{"ok", 0}},
       {"\"over\"", "\"under\"", "\"huge\""}},
      {R"({"f": 1.5, "whole": 3.0, "e": 1e2, "t": true, "n": null, "arr": [1], "obj": {"x": 1}, "s": "k"})",
       {{"s", std::string("k")}},
       {"\"f\"", "\"whole\"", "\"e\"", "\"t\"", "\"n\"", "\"arr\"", "\"obj\""}},
      // What an editor or a hand edit may leave: a byte-order mark, escapes, a key twice (last wins).
      {"\xEF\xBB\xBF{\"k\": \"\\u00e9\\n\", \"d\": 1, \"d\": 2}", {{"k", std::string("é\n")}, {"d", 2}}, {}},
      {"{}", {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The cases share one log, and the warning count below must cover this case alone.
    log_->lines.clear();
    // The leftover entry shows that Parse replaces the map's content instead of adding to it, as
    // no expected map contains "stale".
    PrefsStore::Map out{{"stale", 1}};
    std::string error;
    ASSERT_TRUE(PrefsStore::Parse(c.text, out, error)) << error;
    EXPECT_EQ(out, c.expected);
    // One warning for each dropped key and no others, so the byte-order mark and the repeated key
    // must pass silently.
    EXPECT_EQ(CountLevel(LogLevel::Warning), static_cast<int>(c.droppedKeys.size()));
    for (const auto& key : c.droppedKeys) EXPECT_TRUE(Logged(LogLevel::Warning, key)) << key;
  }
}

TEST_F(PrefsStoreTest, ParseRejectsWhatIsNotOneObject) {
  // Besides broken syntax, this covers valid JSON that isn't an object, a second value after the
  // first, a byte that isn't UTF-8, and 1e999. That number is too big for a double and fails the
  // whole text, whereas 18446744073709551616 in the test above costs only its own key.
  for (const char* text : {"", "   ", "{", "{\"a\": 1,}", "[1, 2]", "\"text\"", "3", "{\"a\": 1} {}",
                           "{\"a\": \"\xFF\"}", "{\"a\": 1e999}"}) {
    SCOPED_TRACE(text);
    PrefsStore::Map out{{"stale", 1}};
    std::string error;
    EXPECT_FALSE(PrefsStore::Parse(text, out, error));
    EXPECT_FALSE(error.empty());
    // A failed parse also empties the map, so a caller can't go on with old or half-read entries.
    EXPECT_TRUE(out.empty());
  }
}

TEST_F(PrefsStoreTest, OutOfRangeValueInFileIsDroppedAndTheRestLoads) {
  fs::path path = dir_ / "prefs.json";
  // 99999999999 is valid JSON but above INT_MAX (2147483647), so this key alone is lost.
  WriteText(path, R"({"LastLevel": 4, "appStartedNumber": 99999999999})");
  auto store = PrefsStore::OpenFile(path);
  EXPECT_EQ(store->GetInt("LastLevel"), 4);
  EXPECT_FALSE(store->HasKey("appStartedNumber"));
  EXPECT_EQ(store->GetInt("appStartedNumber", 1), 1);
  EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
  EXPECT_TRUE(Logged(LogLevel::Warning, "\"appStartedNumber\""));
  EXPECT_TRUE(fs::exists(path));  // not corrupt: the file stays where it is
}

TEST_F(PrefsStoreTest, CorruptOrEmptyFileIsSetAsideNeverOverwritten) {
  fs::path path = dir_ / "prefs.json";
  // The length of 9 is given because the third text starts with a NUL: two control bytes plus the
  // seven letters of "garbage". Without it the string would be empty.
  const std::string bad[] = {"", "{\"LastLevel\": 3", std::string("\x00\x01garbage", 9), "[\"not an object\"]"};
  for (size_t i = 0; i < std::size(bad); ++i) {
    SCOPED_TRACE(i);
    log_->lines.clear();
    WriteText(path, bad[i]);
    auto store = PrefsStore::OpenFile(path);
    EXPECT_EQ(store->ToJson(), nlohmann::json::object());
    fs::path aside = path;
    // The files set aside pile up through the loop, so i = 0 gives prefs.json.corrupt-1 and i = 3
    // gives prefs.json.corrupt-4. Clearing the folder between rounds would break this numbering.
    aside += ".corrupt-" + std::to_string(i + 1);  // each one gets its own name
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(ReadText(aside), bad[i]);
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_EQ(log_->lines[0].level, LogLevel::Warning);
    EXPECT_NE(log_->lines[0].text.find(path.string()), std::string::npos) << log_->lines[0].text;
    EXPECT_NE(log_->lines[0].text.find(aside.string()), std::string::npos) << log_->lines[0].text;
  }
  // The game goes on and saves a good file in its place.
  auto store = PrefsStore::OpenFile(path);
  store->SetInt("TUTORIAL", 1);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("TUTORIAL"), 1);
  // Four files set aside plus the newly saved prefs.json make five.
  EXPECT_EQ(FilesIn(dir_).size(), std::size(bad) + 1);
}

// The folders a first save makes (the data base folder and the game's own) are the player's alone;
// one that exists already keeps the mode its owner gave it.
TEST_F(PrefsStoreTest, NewFoldersArePrivateAndAnExistingOneKeepsItsMode) {
  const mode_t oldMask = ::umask(022);  // the usual one, which would leave new folders 0755
  auto modeOf = [](const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : 0u;
  };
  fs::path shared = dir_ / "shared";
  fs::create_directory(shared);
  ::chmod(shared.c_str(), 0755);
  struct Case {
    fs::path prefs;
    std::vector<std::pair<fs::path, mode_t>> modes;
  } cases[] = {
      {dir_ / "home/.local/share/tidyrooms/prefs.json",
       {{dir_ / "home", 0700}, {dir_ / "home/.local", 0700}, {dir_ / "home/.local/share", 0700},
        {dir_ / "home/.local/share/tidyrooms", 0700}}},
      {shared / "tidyrooms/prefs.json", {{shared, 0755}, {shared / "tidyrooms", 0700}}},
  };
  for (const auto& c : cases) {
    auto store = PrefsStore::OpenFile(c.prefs);
    store->SetInt("LastLevel", 2);
    EXPECT_TRUE(store->Save()) << c.prefs;
    for (const auto& [folder, mode] : c.modes) EXPECT_EQ(modeOf(folder), mode) << folder;
    EXPECT_EQ(PrefsStore::OpenFile(c.prefs)->GetInt("LastLevel"), 2) << c.prefs;
  }
  ::umask(oldMask);
  EXPECT_TRUE(log_->lines.empty());
}

TEST_F(PrefsStoreTest, SaveFailsCleanlyWhenTheFolderIsAFile) {
  fs::path blocker = dir_ / "data";
  WriteText(blocker, "someone else's file");
  fs::path path = blocker / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  store->SetInt("LastLevel", 2);
  EXPECT_FALSE(store->Save());
  // The single line is the error from Save, checked next; opening a path below a regular file must
  // therefore log nothing.
  ASSERT_EQ(log_->lines.size(), 1u);
  EXPECT_EQ(log_->lines[0].level, LogLevel::Error);
  EXPECT_NE(log_->lines[0].text.find(path.string()), std::string::npos) << log_->lines[0].text;
  // The first letter is left out so that the system's message matches with either a capital or a
  // small n.
  EXPECT_NE(log_->lines[0].text.find("ot a directory"), std::string::npos) << log_->lines[0].text;
  EXPECT_EQ(ReadText(blocker), "someone else's file");
  EXPECT_EQ(store->GetInt("LastLevel"), 2);  // memory is unaffected
}

// A write that fails half-way (here: the file size limit, which holds even for root, standing in for
// a full disk) must leave the old file as it was and no temporary file behind.
TEST_F(PrefsStoreTest, FailedWriteKeepsTheOldFileAndRetriesLater) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  store->SetInt("LastLevel", 1);
  ASSERT_TRUE(store->Save());
  const std::string before = ReadText(path);

  // 4096 characters are far more than the 256 bytes allowed below, so the write can't finish.
  store->SetString("VremeQuit", std::string(4096, 'x'));
  rlimit old{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  // Starting from the old limits keeps the hard limit unchanged. Only the soft one is lowered, and
  // a process may raise that again without special rights.
  rlimit small = old;
  small.rlim_cur = 256;
  // By default SIGXFSZ ends the process. With the signal ignored, the write fails with an error
  // that the store can report.
  auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  // The result is kept and checked later, because the limit applies to the whole process and must
  // be lifted before a failed check could leave the test.
  bool saved = store->Save();
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadText(path), before);
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"prefs.json"});
  ASSERT_EQ(CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(Logged(LogLevel::Error, path.string()));
  EXPECT_TRUE(Logged(LogLevel::Error, "File too large"));

  // The change is still pending, so the next save writes it.
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(PrefsStore::OpenFile(path)->GetString("VremeQuit").size(), 4096u);
}

TEST_F(PrefsStoreTest, PathThatIsAFolderIsLeftAlone) {
  fs::path path = dir_ / "prefs.json";
  fs::create_directory(path);
  WriteText(path / "inside", "keep");
  auto store = PrefsStore::OpenFile(path);
  // Opening warns about the folder but doesn't rename it as it would a corrupt file; the listing
  // at the end still shows prefs.json.
  EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
  store->SetInt("a", 1);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(CountLevel(LogLevel::Error), 1);
  EXPECT_TRUE(Logged(LogLevel::Error, "not a regular file"));
  EXPECT_EQ(ReadText(path / "inside"), "keep");
  EXPECT_EQ(FilesIn(dir_), std::vector<std::string>{"prefs.json"});
}

TEST_F(PrefsStoreTest, SymlinkedFileIsWrittenThroughNotReplaced) {
  fs::path real = dir_ / "real.json";
  fs::path link = dir_ / "prefs.json";
  WriteText(real, R"({"TUTORIAL": 1})");
  // The target is a bare file name, which the system resolves against the link's own folder, not
  // the working directory.
  fs::create_symlink(real.filename(), link);
  auto store = PrefsStore::OpenFile(link);
  EXPECT_EQ(store->GetInt("TUTORIAL"), 1);
  store->SetInt("LastLevel", 5);
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(fs::is_symlink(link));
  // Opening the target directly proves that the new value went into the real file. Renaming a
  // temporary file over the link would have left this one without LastLevel.
  EXPECT_EQ(PrefsStore::OpenFile(real)->GetInt("LastLevel"), 5);
}

TEST_F(PrefsStoreTest, DanglingSymlinkGetsItsFileCreatedAndStaysALink) {
  fs::path link = dir_ / "prefs.json";
  fs::create_symlink("synced/real.json", link);
  fs::create_directory(dir_ / "synced");
  auto store = PrefsStore::OpenFile(link);
  // A link whose target doesn't exist counts as a missing file, so opening it gives no warning.
  EXPECT_TRUE(log_->lines.empty());
  store->SetInt("LastLevel", 2);
  ASSERT_TRUE(store->Save());
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(PrefsStore::OpenFile(dir_ / "synced" / "real.json")->GetInt("LastLevel"), 2);
}

// A file far deeper or bigger than ours could be is set aside with one warning and never parsed or
// shown, so it cannot stop the game from starting.
TEST_F(PrefsStoreTest, DeepOrHugeFileIsSetAsideWithOneWarning) {
  // The brackets balance, so this is valid JSON and the depth alone is the reason to refuse it.
  const std::string deep = "{\"k\": " + std::string(60000, '[') + std::string(60000, ']') + "}";
  // The 5000 brackets inside the string must not count as depth. The real nesting is three arrays
  // within the object, which parses, and then "n" is dropped because it isn't an integer or a
  // string.
  const std::string deepInString = "{\"k\": \"" + std::string(5000, '[') + "\", \"n\": [[[1]]]}";
  // 2 << 20 is 2097152, so the value alone takes 2 MiB.
  const std::string huge = "{\"k\": \"" + std::string(2 << 20, 'x') + "\"}";
  struct Case {
    const char* what;
    const std::string& text;
    const char* problem;  // empty: loads
  } cases[] = {{"deep", deep, "nested more than"}, {"huge", huge, "larger than"}, {"brackets in a string", deepInString, ""}};
  fs::path path = dir_ / "prefs.json";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    log_->lines.clear();
    // Emptying the folder makes the numbering start again, so each refused file is expected as
    // corrupt-1.
    for (const auto& f : FilesIn(dir_)) fs::remove(dir_ / f);
    WriteText(path, c.text);
    auto store = PrefsStore::OpenFile(path);
    ASSERT_EQ(log_->lines.size(), 1u);
    EXPECT_EQ(log_->lines[0].level, LogLevel::Warning);
    if (*c.problem) {
      EXPECT_TRUE(Logged(LogLevel::Warning, c.problem)) << log_->lines[0].text;
      EXPECT_EQ(FilesIn(dir_), (std::vector<std::string>{"prefs.json.corrupt-1"}));
      EXPECT_EQ(store->ToJson(), nlohmann::json::object());
    } else {
      EXPECT_EQ(store->GetString("k").size(), 5000u);  // only the nested value is dropped
      EXPECT_TRUE(Logged(LogLevel::Warning, "dropped key \"n\""));
    }
  }
}

// Temporary files of saves that were killed half-way: ours are removed when their process is gone
// or when they are older than the last good save; anything else is left alone.
TEST_F(PrefsStoreTest, StaleTemporaryFilesAreRemovedOnOpen) {
  fs::path path = dir_ / "prefs.json";
  WriteText(path, R"({"LastLevel": 4})");
  // Sets both access and modification time, in whole seconds, so the age comparisons don't depend
  // on how fast the test runs.
  auto setTime = [](const fs::path& p, long seconds) {
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, p.c_str(), times, 0), 0);
  };
  const long saved = 1'800'000'000;
  // The modification time of prefs.json stands for the last good save, against which the temporary
  // files are judged.
  setTime(path, saved);
  // A pid that cannot exist (past the kernel's limit) and one that does (our parent).
  const std::string gone = "999999999", alive = std::to_string(::getppid()), self = std::to_string(::getpid());
  // The names end in a pid and a number. The two files with the parent's pid show the age rule by
  // itself: ten seconds before the save is removed, ten seconds after is kept.
  struct File {
    std::string name;
    long mtime;
    bool kept;
  } files[] = {
      {"prefs.json.tmp-" + gone + "-0", saved + 10, false},  // its process is gone
      {"prefs.json.tmp-" + self + "-3", saved + 10, false},  // an earlier process with our pid
      {"prefs.json.tmp-" + alive + "-1", saved - 10, false},  // older than the last save: the pid was reused
      {"prefs.json.tmp-" + alive + "-2", saved + 10, true},   // a save going on in a running game
      {"other.json.tmp-" + gone + "-0", saved + 10, true},    // not this file's
      {"prefs.json.tmp-x-0", saved - 10, true},               // not a name we make
  };
  for (const File& f : files) {
    WriteText(dir_ / f.name, "{\"half");
    // The time is set after the text, since writing would move it back to the present.
    setTime(dir_ / f.name, f.mtime);
  }
  // Its name matches and its process is gone, so being a directory is what must save it.
  fs::create_directory(dir_ / ("prefs.json.tmp-" + gone + "-9"));  // not a file: not ours

  auto store = PrefsStore::OpenFile(path);
  EXPECT_EQ(store->GetInt("LastLevel"), 4);
  for (const File& f : files) EXPECT_EQ(fs::exists(dir_ / f.name), f.kept) << f.name;
  EXPECT_TRUE(fs::is_directory(dir_ / ("prefs.json.tmp-" + gone + "-9")));
  EXPECT_EQ(CountLevel(LogLevel::Warning) + CountLevel(LogLevel::Error), 0);
}

TEST_F(PrefsStoreTest, TextThatIsNotUtf8IsRepairedWithAWarningAndStillSaves) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  // The literal is split because c is a hex digit and would otherwise be read as part of the \xFF
  // escape.
  store->SetString("name", "ab\xFF" "c");
  EXPECT_EQ(CountLevel(LogLevel::Warning), 1);
  // The one bad byte becomes U+FFFD, which is EF BF BD in UTF-8, and the letters around it stay.
  EXPECT_EQ(store->GetString("name"), "ab\xEF\xBF\xBD" "c");
  store->SetInt("k\xC0", 4);
  EXPECT_EQ(store->GetInt("k\xC0"), 4);  // the same key, as given, still finds it
  ASSERT_TRUE(store->Save());
  auto loaded = PrefsStore::OpenFile(path);
  EXPECT_EQ(loaded->ToJson(), store->ToJson());
  // The file can't hold the raw byte, as Parse rejects text that isn't UTF-8. The lookup must
  // therefore repair the key in the same way as SetInt did.
  EXPECT_EQ(loaded->GetInt("k\xC0"), 4);
}

// A write that no save follows reaches the file half a second of frame time after the oldest
// unsaved write, so a burst of writes is one save; frames hand the time down.
TEST_F(PrefsStoreTest, PersistsOnItsOwnSoonAfterAWriteOneSaveForABurst) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  store->SetInt("LastLevel", 2);
  store->Advance(0.2);
  store->SetInt("TUTORIAL", 1);
  store->Advance(0.2);
  store->SetInt("LastLevel", 3);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_TRUE(store->Unsaved());
  store->Advance(0.1);  // 0.5 s since the first of the three
  ASSERT_TRUE(fs::exists(path));
  EXPECT_EQ(store->writes(), 1u);
  EXPECT_FALSE(store->Unsaved());
  EXPECT_EQ(ReadText(path), "{\n  \"LastLevel\": 3,\n  \"TUTORIAL\": 1\n}\n");

  // Nothing new: no save. The next write starts its own half second.
  store->Advance(5);
  EXPECT_EQ(store->writes(), 1u);
  store->SetInt("LastLevel", 4);
  store->Advance(0.49);
  EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("LastLevel"), 3);
  store->Advance(0.01);
  EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("LastLevel"), 4);
  EXPECT_EQ(store->writes(), 2u);
  // A time that is no time (a hidden window's frames, a broken clock) does not bring a save on.
  store->SetInt("LastLevel", 5);
  for (double t : {0.0, -1.0, std::nan("")}) store->Advance(t);
  EXPECT_EQ(store->writes(), 2u);
  EXPECT_EQ(CountLevel(LogLevel::Error), 0);
}

// A save that cannot be made is tried again later, each time twice as late, not every frame, and
// goes through once the way is clear.
TEST_F(PrefsStoreTest, AFailingSaveOnItsOwnIsRetriedLaterAndLater) {
  fs::path blocker = dir_ / "data";
  WriteText(blocker, "in the way");
  auto store = PrefsStore::OpenFile(blocker / "prefs.json");
  store->SetInt("LastLevel", 2);
  auto errorsAfter = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) store->Advance(0.01);
    return CountLevel(LogLevel::Error);
  };
  EXPECT_EQ(errorsAfter(0.5), 1);
  EXPECT_EQ(errorsAfter(0.9), 1);
  EXPECT_EQ(errorsAfter(0.1), 2);  // 1 s after the first failure
  EXPECT_EQ(errorsAfter(1.9), 2);
  fs::remove(blocker);
  EXPECT_EQ(errorsAfter(0.1), 2);  // 2 s after the second: saved
  EXPECT_FALSE(store->Unsaved());
  EXPECT_EQ(PrefsStore::OpenFile(blocker / "prefs.json")->GetInt("LastLevel"), 2);
}

// The engine's frames drive the store in use, and a pause of the application saves at once.
TEST_F(PrefsStoreTest, TheEnginesFramesAndThePauseOfTheApplicationSaveTheStoreInUse) {
  fs::path path = dir_ / "prefs.json";
  auto store = PrefsStore::OpenFile(path);
  Prefs::Use(store);
  HeadlessPlatform platform;
  {
    Engine engine(platform);
    Prefs::SetInt("TUTORIAL", 1);
    engine.RunFrames(29, 1.0f / 60);
    EXPECT_FALSE(fs::exists(path));
    engine.RunFrames(1, 1.0f / 60);
    EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("TUTORIAL"), 1);

    Prefs::SetInt("LastLevel", 3);
    engine.SendApplicationPause(false);  // a resume does not save
    EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("LastLevel", 1), 1);
    engine.SendApplicationPause(true);
    EXPECT_EQ(PrefsStore::OpenFile(path)->GetInt("LastLevel", 1), 3);
  }
  Prefs::Use(nullptr);
}

TEST(PrefsTest, ForwardsToTheStoreInUse) {
  auto store = std::make_shared<PrefsStore>();
  Prefs::Use(store);
  Prefs::SetInt("LastLevel", 4);
  Prefs::SetString("VremeQuit", "now");
  EXPECT_EQ(store->GetInt("LastLevel"), 4);
  // Prefs uses the very object it was given, not a copy, so changes made through either are seen
  // by both.
  EXPECT_EQ(&Prefs::Store(), store.get());
  EXPECT_EQ(Prefs::GetString("VremeQuit"), "now");
  Prefs::DeleteKey("VremeQuit");
  EXPECT_FALSE(store->HasKey("VremeQuit"));
  EXPECT_TRUE(Prefs::Save());
  Prefs::DeleteAll();
  EXPECT_FALSE(Prefs::HasKey("LastLevel"));

  Prefs::SetInt("LastLevel", 6);
  // The store in use is shared by the whole process, so this also keeps the values set here from
  // reaching later tests.
  Prefs::Use(nullptr);  // back to a fresh in-memory store
  EXPECT_FALSE(Prefs::HasKey("LastLevel"));
  // Switching away leaves the old store's content alone; the test's own pointer still reads the 6.
  EXPECT_EQ(store->GetInt("LastLevel"), 6);
}

}  // namespace
}  // namespace engine
