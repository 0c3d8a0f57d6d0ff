// Text and JSON listings of a room table.
#include "content/content_report.h"

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "content/items_data.h"

namespace game {

namespace {

// A float goes into the JSON as the double closest to its shortest text form, so 0.01f is
// written 0.01 and reads back as the same float.
double JsonNumber(float value) { return std::strtod(FormatFloat(value).c_str(), nullptr); }

nlohmann::ordered_json ToJson(const std::string& key, const ItemData& d) {
  return nlohmann::ordered_json{
      {"key", key},
      {"ACTION", ToString(d.ACTION)},
      {"SCALE", {JsonNumber(d.SCALE.x), JsonNumber(d.SCALE.y)}},
      {"END_SCALE_FACTOR", JsonNumber(d.END_SCALE_FACTOR)},
      {"END_POS_ANCHOR", d.END_POS_ANCHOR},
      {"START_POS_ANCHORS", d.START_POS_ANCHORS},
      {"START_ROT", d.START_ROT},
      {"END_ROT", JsonNumber(d.END_ROT)},
      {"TOOL", ToString(d.TOOL)},
      {"ITEM_HOLDER", d.ITEM_HOLDER},
      {"DESTROY_WITH_I_H", d.DESTROY_WITH_I_H},
      {"ITEMS_LIST", d.ITEMS_LIST},
      {"END_POS_ANCHOR2", d.END_POS_ANCHOR2},
      {"PREFAB2", d.PREFAB2},
  };
}

}  // namespace

int PrintRoomTable(int room, bool json, std::ostream& out, std::ostream& err) {
  if (room < ItemsData::kFirstRoom || room > ItemsData::kLastRoom) {
    err << "tidyrooms content: there is no room " << room << "; rooms are "
        << ItemsData::kFirstRoom << " to " << ItemsData::kLastRoom << "\n";
    return kContentBadRoom;
  }
  ItemsData::Init(room);
  const RoomTable& table = ItemsData::ActiveRoom();
  if (json) {
    // ordered_json keeps the record's field order in every object.
    nlohmann::ordered_json all = nlohmann::ordered_json::array();
    for (const auto& [key, data] : table) all.push_back(ToJson(key, data));
    out << all.dump(2) << "\n";
  } else {
    for (const auto& [key, data] : table) out << key << ' ' << data << "\n";
  }
  return 0;
}

}  // namespace game
