// Key and list helpers shared by room set-up, items and the content checks.
#include "content/item_key.h"

namespace game {

namespace {
constexpr char kInstanceMark = '*';
constexpr char kListSeparator = ';';
constexpr std::string_view kFirstLook = "_A";
constexpr std::string_view kChangedLook = "_B";
}  // namespace

std::string TemplateName(std::string_view key) {
  // Without a mark, find gives npos and substr takes the whole key; with several, the first one
  // cuts, so "A*2*3" gives "A".
  return std::string(key.substr(0, key.find(kInstanceMark)));
}

std::string ItemTemplatePath(int room, std::string_view name) {
  return "Items/Room" + std::to_string(room) + "/" + std::string(name);
}

std::string RoomPicturePath(int room) { return "BGCompressed/Room" + std::to_string(room); }

std::string ChangedName(std::string_view name) {
  std::string out;
  // Both suffixes are two characters long, so the result is exactly as long as the input.
  out.reserve(name.size());
  size_t from = 0;
  // The match is anywhere in the name, not just at its end: "_A1_A" becomes "_B1_B".
  for (size_t at = name.find(kFirstLook); at != std::string_view::npos;
       at = name.find(kFirstLook, from)) {
    out.append(name.substr(from, at - from)).append(kChangedLook);
    from = at + kFirstLook.size();
  }
  out.append(name.substr(from));
  return out;
}

std::vector<std::string> SplitList(std::string_view value, bool dropEmpty) {
  std::vector<std::string> parts;
  size_t from = 0;
  while (true) {
    size_t at = value.find(kListSeparator, from);
    // npos passes straight through as the count, meaning "to the end"; subtracting from it would
    // give a wrong length.
    std::string_view piece = value.substr(from, at == std::string_view::npos ? at : at - from);
    if (!dropEmpty || !piece.empty()) parts.emplace_back(piece);
    if (at == std::string_view::npos) break;
    // After a trailing separator this equals the length, which substr still accepts: "A1;" reaches
    // 3 and yields one last empty piece.
    from = at + 1;
  }
  return parts;
}

}  // namespace game
