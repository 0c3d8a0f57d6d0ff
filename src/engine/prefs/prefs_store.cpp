// Preferences store: the file format, loading with corrupt files set aside, and atomic saves.
#include "engine/prefs/prefs_store.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdint>
#include <limits>
#include <system_error>
#include <vector>

#include "engine/core/file_paths.h"
#include "engine/core/log.h"
#include "engine/core/text_checks.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// Enough to tell a renamed-aside file from the next one; past this we give up rather than loop.
constexpr int kMaxSetAside = 10000;
constexpr int kMaxTempAttempts = 100;

// How much of a dropped value the warning shows.
constexpr size_t kShownValueLength = 40;

// The file is a handful of keys; anything near these limits is not ours. A file past them is set
// aside like a corrupt one, before it is parsed.
constexpr size_t kMaxFileBytes = 1 << 20;
constexpr int kMaxNesting = 64;

bool AsInt32(const nlohmann::json& value, int& out) {
  if (value.is_number_unsigned()) {
    auto v = value.get<std::uint64_t>();
    if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) return false;
    out = static_cast<int>(v);
    return true;
  }
  if (value.is_number_integer()) {
    auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
    out = static_cast<int>(v);
    return true;
  }
  return false;
}

nlohmann::json ToJsonObject(const PrefsStore::Map& values) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values)
    std::visit([&doc, &k = key](const auto& v) { doc[k] = v; }, value);
  return doc;
}

// A path in a message: a long one is shown cut.
std::string Quoted(const fs::path& p) { return "\"" + ShownText(p.string()) + "\""; }

// A key as JSON text, so that odd bytes in a key cannot garble the log line.
std::string QuotedKey(std::string_view key) {
  return nlohmann::json(std::string(key)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The file is JSON, which holds only UTF-8 text. Bytes that are not (which the game never writes)
// become U+FFFD here, so that what is in memory is exactly what the next load gives back.
bool MakeUtf8(std::string_view in, std::string& out) {
  out.clear();
  out.reserve(in.size());
  bool clean = true;
  for (size_t i = 0; i < in.size();) {
    size_t n = Utf8SequenceLength(in, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      clean = false;
      ++i;
    } else {
      out.append(in.substr(i, n));
      i += n;
    }
  }
  return clean;
}

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }


fs::path FolderOf(const fs::path& path) {
  fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// Creates `folder` and whichever of its parents are missing, each new one private to the player
// (0700, as the base-directory rules ask of the data folders); a folder that exists keeps its mode.
bool MakeFolders(const fs::path& folder, std::string& reason) {
  std::vector<fs::path> missing;
  for (fs::path at = folder;; at = at.parent_path()) {
    struct stat st {};
    if (::stat(at.c_str(), &st) == 0) {
      if (S_ISDIR(st.st_mode)) break;
      reason = "cannot create folder " + Quoted(folder) + ": " + ErrnoText(ENOTDIR);
      return false;
    }
    if (errno != ENOENT) {
      reason = "cannot create folder " + Quoted(folder) + ": " + ErrnoText(errno);
      return false;
    }
    missing.push_back(at);
    if (at.parent_path().empty() || at.parent_path() == at) break;
  }
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    // Another program may make the same folder at the same moment.
    if (::mkdir(it->c_str(), 0700) != 0 && errno != EEXIST) {
      reason = "cannot create folder " + Quoted(*it) + ": " + ErrnoText(errno);
      return false;
    }
  }
  return true;
}

// Renames `from` to "<from>.corrupt-N" with the first N not taken. Never replaces an existing file.
bool SetAside(const fs::path& from, fs::path& to, std::string& reason) {
  for (int n = 1; n <= kMaxSetAside; ++n) {
    to = from;
    to += ".corrupt-" + std::to_string(n);
#if defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    int err = errno;
#else
    int err = ENOSYS;  // no renameat2 in this C library (the browser build)
#endif
    if (err == EEXIST) continue;
    if (err == EINVAL || err == ENOSYS) {
      // The file system cannot refuse to replace; check first instead.
      std::error_code ec;
      if (fs::exists(fs::symlink_status(to, ec))) continue;
      if (std::rename(from.c_str(), to.c_str()) == 0) return true;
      err = errno;
    }
    reason = ErrnoText(err);
    return false;
  }
  reason = "too many files already set aside";
  return false;
}

// Reads at most `limit` + 1 bytes, so that a file past the limit is known to be without reading it all.
bool ReadFile(const fs::path& path, size_t limit, std::string& text, std::string& reason) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    reason = ErrnoText(errno);
    return false;
  }
  char buffer[16384];
  while (text.size() <= limit) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = ErrnoText(errno);
      ::close(fd);
      return false;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes `text` to `target` so that a crash at any point leaves either the old file or the new one.
// On failure the temporary file is gone, the old file untouched, and `reason` says what went wrong.
bool WriteAtomically(const fs::path& target, std::string_view text, std::string& reason) {
  fs::path folder = FolderOf(target);
  if (!MakeFolders(folder, reason)) return false;

  struct stat old {};
  bool haveOld = ::stat(target.c_str(), &old) == 0;
  if (haveOld && !S_ISREG(old.st_mode)) {
    reason = "it is not a regular file";
    return false;
  }

  fs::path temp;
  int fd = -1;
  for (int attempt = 0; attempt < kMaxTempAttempts && fd < 0; ++attempt) {
    temp = target;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  if (fd < 0) {
    reason = "cannot create " + Quoted(temp) + ": " + ErrnoText(errno);
    return false;
  }

  auto fail = [&](std::string what) {
    reason = std::move(what) + ": " + ErrnoText(errno);
    if (fd >= 0) ::close(fd);
    ::unlink(temp.c_str());
    return false;
  };
  // Someone who made the file private keeps it private.
  if (haveOld && ::fchmod(fd, old.st_mode & 07777) != 0) return fail("cannot set permissions");
  if (!WriteAll(fd, text)) return fail("cannot write");
  if (::fsync(fd) != 0) return fail("cannot flush to disk");
  int closed = ::close(fd);
  fd = -1;
  if (closed != 0) return fail("cannot write");
  if (::rename(temp.c_str(), target.c_str()) != 0) return fail("cannot replace the old file");

  // Make the rename itself durable.
  int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0 || ::fsync(dirFd) != 0) {
    reason = "written, but the folder could not be flushed to disk: " + ErrnoText(errno);
    if (dirFd >= 0) ::close(dirFd);
    return false;
  }
  ::close(dirFd);
  return true;
}

// "<name>.tmp-PID-N", the temporary files WriteAtomically makes: the pid, or 0 for other names.
long TempFilePid(std::string_view name, std::string_view prefix) {
  if (name.substr(0, prefix.size()) != prefix) return 0;
  std::string_view rest = name.substr(prefix.size());
  size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size()) return 0;
  auto digits = [](std::string_view d) { return d.find_first_not_of("0123456789") == std::string_view::npos; };
  if (!digits(rest.substr(0, dash)) || !digits(rest.substr(dash + 1)) || dash > 9) return 0;
  return std::stol(std::string(rest.substr(0, dash)));
}

bool Older(const struct stat& a, const struct stat& b) {
  return a.st_mtim.tv_sec < b.st_mtim.tv_sec || (a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec < b.st_mtim.tv_nsec);
}

// A save that was killed half-way leaves its temporary file behind. Ours are removed when the
// process that made it is gone, or when the file is older than the last good save (its pid has
// been reused). A save in progress in another running game is newer than the file and is kept.
void RemoveStaleTemps(const fs::path& target) {
  const std::string prefix = target.filename().string() + ".tmp-";
  const fs::path folder = FolderOf(target);
  struct stat saved {};
  const bool haveSaved = ::stat(target.c_str(), &saved) == 0;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  int removed = 0;
  while (const dirent* entry = ::readdir(dir)) {
    const long pid = TempFilePid(entry->d_name, prefix);
    if (pid <= 0) continue;
    const fs::path temp = folder / entry->d_name;
    struct stat st {};
    if (::lstat(temp.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    const bool gone = pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
    if ((gone || (haveSaved && Older(st, saved))) && ::unlink(temp.c_str()) == 0) ++removed;
  }
  ::closedir(dir);
  if (removed > 0)
    Log::Info("Preferences: removed " + std::to_string(removed) + " temporary file" + (removed == 1 ? "" : "s") +
              " left by an interrupted save");
}

}  // namespace

bool WriteFileAtomically(const fs::path& target, std::string_view text, std::string& reason) {
  return WriteAtomically(target, text, reason);
}

PrefsStore::PrefsStore() = default;

std::shared_ptr<PrefsStore> PrefsStore::OpenFile(fs::path path) {
  auto store = std::make_shared<PrefsStore>();
  if (path.empty()) {
    Log::Warning("Preferences: no file name given; preferences are kept in memory only");
    return store;
  }
  store->path_ = std::move(path);
  store->fileBacked_ = true;
  RemoveStaleTemps(FollowSymlinks(store->path_));
  store->Load();
  return store;
}

void PrefsStore::Load() {
  fs::path target = FollowSymlinks(path_);
  std::error_code ec;
  fs::file_status status = fs::status(target, ec);
  if (status.type() == fs::file_type::not_found) return;  // first run
  if (ec) {
    Log::Warning("Preferences file " + Quoted(path_) + " cannot be examined (" + ec.message() +
                 "); starting with empty preferences");
    // Whatever is there, we could not see it: do not write over it.
    keepReason_ = "what is there cannot be examined (" + ec.message() + ")";
    return;
  }
  if (status.type() != fs::file_type::regular) {
    // A folder or a device: never rename or replace it.
    Log::Warning("Preferences file " + Quoted(path_) +
                 " is not a regular file; starting with empty preferences and leaving it alone");
    keepReason_ = "it is not a regular file";
    return;
  }

  std::string problem;
  std::string text;
  if (!ReadFile(target, kMaxFileBytes, text, problem)) problem = "cannot be read (" + problem + ")";
  if (problem.empty()) {
    std::string error;
    if (text.empty()) {
      problem = "is empty";
    } else if (text.size() > kMaxFileBytes) {
      problem = "is larger than " + std::to_string(kMaxFileBytes / 1024) + " KiB";
    } else if (!Parse(text, values_, error)) {
      problem = "is corrupt (" + error + ")";
    }
  }
  if (problem.empty()) return;

  values_.clear();
  fs::path aside;
  std::string reason;
  if (SetAside(target, aside, reason)) {
    Log::Warning("Preferences file " + Quoted(path_) + " " + problem + "; moved it to " + Quoted(aside) +
                 " and started with empty preferences");
  } else {
    Log::Warning("Preferences file " + Quoted(path_) + " " + problem + " and could not be moved aside (" +
                 reason + "); starting with empty preferences and leaving the file untouched");
    keepReason_ = "the unreadable file there could not be moved aside, so it is not overwritten";
  }
}

bool PrefsStore::Parse(std::string_view text, Map& out, std::string& error) {
  out.clear();
  // The parser itself copes with any depth, but what is done with a value afterwards (showing it in
  // a warning) is not bounded; no value of ours is nested at all.
  if (JsonNestingDepth(text, kMaxNesting) > kMaxNesting) {
    error = "nested more than " + std::to_string(kMaxNesting) + " levels deep";
    return false;
  }
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(text.begin(), text.end());
  } catch (const nlohmann::json::exception& e) {
    error = e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = "the file must hold one JSON object";
    return false;
  }
  for (auto& [key, value] : doc.items()) {
    if (value.is_string()) {
      out.insert_or_assign(key, value.get<std::string>());
    } else if (int number; AsInt32(value, number)) {
      out.insert_or_assign(key, number);
    } else {
      // ASCII so that cutting a long value short cannot split a character.
      std::string shown = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
      if (shown.size() > kShownValueLength) shown = shown.substr(0, kShownValueLength) + "...";
      Log::Warning("Preferences: dropped key " + QuotedKey(key) + ": its value " + shown +
                   " is neither a 32-bit integer nor a string");
    }
  }
  return true;
}

std::string PrefsStore::Format(const Map& values) {
  return ToJsonObject(values).dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// A key with bytes that are not UTF-8 is the same key as its repaired form, the one that is stored.
PrefsStore::Map::const_iterator PrefsStore::Find(std::string_view key) const {
  if (IsUtf8(key)) return values_.find(key);
  std::string repaired;
  MakeUtf8(key, repaired);
  return values_.find(repaired);
}

bool PrefsStore::HasKey(std::string_view key) const { return Find(key) != values_.end(); }

int PrefsStore::GetInt(std::string_view key, int defaultValue) const {
  auto it = Find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = Find(key);
  if (it != values_.end())
    if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}

void PrefsStore::Put(std::string_view key, Value value) {
  std::string cleanKey;
  if (!MakeUtf8(key, cleanKey))
    Log::Warning("Preferences: key " + QuotedKey(key) + " is not valid UTF-8; stored with U+FFFD in place of the bad bytes");
  auto it = values_.find(cleanKey);
  if (it != values_.end() && it->second == value) return;
  values_.insert_or_assign(std::move(cleanKey), std::move(value));
  MarkDirty();
}

void PrefsStore::SetInt(std::string_view key, int value) { Put(key, value); }

void PrefsStore::SetString(std::string_view key, std::string_view value) {
  std::string clean;
  if (!MakeUtf8(value, clean))
    Log::Warning("Preferences: value of key " + QuotedKey(key) +
                 " is not valid UTF-8; stored with U+FFFD in place of the bad bytes");
  Put(key, std::move(clean));
}

void PrefsStore::DeleteKey(std::string_view key) {
  auto it = Find(key);
  if (it == values_.end()) return;
  values_.erase(it);
  MarkDirty();
}

void PrefsStore::DeleteAll() {
  if (values_.empty()) return;
  values_.clear();
  MarkDirty();
}

void PrefsStore::MarkDirty() {
  if (!dirty_) unsavedFor_ = 0;  // the oldest write the file lacks is this one
  dirty_ = true;
}

void PrefsStore::Advance(double seconds) {
  if (!fileBacked_ || !dirty_) return;
  if (seconds > 0) unsavedFor_ += seconds;  // also false for NaN
  if (unsavedFor_ < saveAfter_ - 1e-9) return;
  if (Save()) return;
  unsavedFor_ = 0;
  saveAfter_ = std::min(saveAfter_ * 2, kMaxRetryDelay);
}

bool PrefsStore::Save() {
  if (!fileBacked_ || !dirty_) return true;
  std::string reason;
  if (!keepReason_.empty()) {
    reason = keepReason_;
  } else if (WriteAtomically(FollowSymlinks(path_), Format(values_), reason)) {
    dirty_ = false;
    unsavedFor_ = 0;
    saveAfter_ = kPersistDelay;
    ++writes_;
    if (afterWrite) afterWrite();
    return true;
  }
  Log::Error("Could not save preferences to " + Quoted(path_) + ": " + reason);
  return false;
}

nlohmann::json PrefsStore::ToJson() const { return ToJsonObject(values_); }

std::shared_ptr<PrefsStore>& Prefs::Current() {
  static std::shared_ptr<PrefsStore> current = std::make_shared<PrefsStore>();
  return current;
}

void Prefs::Use(std::shared_ptr<PrefsStore> store) {
  Current() = store ? std::move(store) : std::make_shared<PrefsStore>();
}

PrefsStore& Prefs::Store() { return *Current(); }

}  // namespace engine
