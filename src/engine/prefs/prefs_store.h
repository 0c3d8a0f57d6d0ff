// The preferences store: integers and strings by key, kept in memory or in one file that a player
// can read and edit, and the game-wide `Prefs` service that forwards to the store in use.
//
// File format. One JSON object, keys sorted, two-space indent, a newline at the end:
//
//   {
//     "LastLevel": 3,
//     "VremeQuit": "12/22/2026 21:00:00"
//   }
//
// A value is either an integer within 32-bit range (-2147483648 to 2147483647, written without a
// fraction or exponent) or a string (UTF-8, JSON escapes allowed). A value of any other kind (a
// fraction, true/false, null, an array, an object, an integer out of range) is dropped on load with
// a warning naming the key; the rest of the file still loads. A file that is not a JSON object at all
// (empty, cut short, not JSON) is set aside as "<name>.corrupt-N" with a warning and the store starts
// empty. A leading UTF-8 byte-order mark is accepted. If a key appears twice, the last one wins.
#pragma once
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace engine {

// Writes `text` to `target` (making its folders) so that a crash at any point leaves the old file or
// the new one, never part of either; false with `reason` saying why when it cannot.
bool WriteFileAtomically(const std::filesystem::path& target, std::string_view text, std::string& reason);

class PrefsStore {
 public:
  using Value = std::variant<int, std::string>;
  using Map = std::map<std::string, Value, std::less<>>;

  // In memory only; Save() never touches a disk.
  PrefsStore();
  // Backed by `path`; loads it now. A missing file is an empty store (the first run).
  static std::shared_ptr<PrefsStore> OpenFile(std::filesystem::path path);

  bool HasKey(std::string_view key) const;
  int GetInt(std::string_view key, int defaultValue = 0) const;  // absent or a string: the default
  std::string GetString(std::string_view key, std::string_view defaultValue = "") const;  // absent or an int: the default
  void SetInt(std::string_view key, int value);
  void SetString(std::string_view key, std::string_view value);
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // In memory: true. Backed by a file: writes it atomically when something changed since the last
  // good save; on failure logs one error line, leaves the old file as it was and returns false.
  bool Save();

  // How many times Save() has written the file (a browser copies each write to its storage).
  uint64_t writes() const { return writes_; }

  // The store persists on its own: a write that no Save() follows reaches the file once
  // kPersistDelay seconds of frame time have passed since the oldest write the file lacks, so a
  // burst of writes is one save. The engine has no clock of its own: each frame hands its time
  // down here. A save that fails is tried again later, each time twice as late, up to a minute.
  static constexpr double kPersistDelay = 0.5;
  static constexpr double kMaxRetryDelay = 60;
  void Advance(double seconds);
  // Whether something written is not in the file yet.
  bool Unsaved() const { return fileBacked_ && dirty_; }
  // Seconds of frame time until Advance saves; infinity when nothing waits to be saved.
  double SaveDueIn() const {
    return Unsaved() ? std::max(0.0, saveAfter_ - unsavedFor_) : std::numeric_limits<double>::infinity();
  }
  // Called after each save that wrote the file (the browser copies the folder to its storage then).
  std::function<void()> afterWrite;

  nlohmann::json ToJson() const;

  // Reads the file format into `out` (cleared first). False with `error` set when the text is not a
  // JSON object; values of the wrong kind are dropped with a warning and do not fail the parse.
  static bool Parse(std::string_view text, Map& out, std::string& error);
  // The text Save() writes for `values`.
  static std::string Format(const Map& values);

  // Empty for an in-memory store.
  const std::filesystem::path& path() const { return path_; }

 private:
  void Load();
  Map::const_iterator Find(std::string_view key) const;
  void Put(std::string_view key, Value value);
  void MarkDirty();

  std::filesystem::path path_;
  bool fileBacked_ = false;
  bool dirty_ = false;
  uint64_t writes_ = 0;
  double unsavedFor_ = 0;  // frame time since the oldest write the file lacks
  double saveAfter_ = kPersistDelay;
  // Why Save() must not write over what is at path_ (a folder, a device, an unreadable file that
  // could not be moved aside); empty when it may.
  std::string keepReason_;
  Map values_;
};

// The store the game uses, reached from anywhere like a platform service. The engine hands it the
// file-backed store at boot; until then (and in tests) it is an in-memory store.
class Prefs {
 public:
  static void Use(std::shared_ptr<PrefsStore> store);  // nullptr: back to a fresh in-memory store
  static PrefsStore& Store();

  static bool HasKey(std::string_view key) { return Store().HasKey(key); }
  static int GetInt(std::string_view key, int defaultValue = 0) { return Store().GetInt(key, defaultValue); }
  static std::string GetString(std::string_view key, std::string_view defaultValue = "") {
    return Store().GetString(key, defaultValue);
  }
  static void SetInt(std::string_view key, int value) { Store().SetInt(key, value); }
  static void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
  static void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
  static void DeleteAll() { Store().DeleteAll(); }
  static bool Save() { return Store().Save(); }
  static void Advance(double seconds) { Store().Advance(seconds); }

 private:
  static std::shared_ptr<PrefsStore>& Current();
};

}  // namespace engine
