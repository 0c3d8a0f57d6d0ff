// Names of the item enumerations and the one-line text form of a record.
#include "content/item_data.h"

#include <charconv>
#include <iomanip>

#include "engine/core/charconv.h"

namespace game {

// Turns item records and their enumerations into text. The stream operator builds its line from
// the ToString names and FormatFloat, and the JSON listing uses the same helpers, so both listings
// agree on names and numbers. The returned names are views of string literals and stay valid for
// the whole run.
std::string_view ToString(ItemActionType action) {
  switch (action) {
    case ItemActionType::rotate: return "rotate";
    case ItemActionType::move: return "move";
    case ItemActionType::moveAndChangeSprite: return "moveAndChangeSprite";
    case ItemActionType::dispose: return "dispose";
    case ItemActionType::clean: return "clean";
    case ItemActionType::changeSprite: return "changeSprite";
    case ItemActionType::eraseSprite: return "eraseSprite";
    case ItemActionType::hide: return "hide";
    case ItemActionType::none: return "none";
  }
  // Reached only by a number cast to the type that matches no enumerator.
  return "unknown";
}

std::string_view ToString(ToolType tool) {
  switch (tool) {
    case ToolType::mop: return "mop";
    case ToolType::cloth: return "cloth";
    case ToolType::glass: return "glass";
    case ToolType::duster: return "duster";
    case ToolType::sponge: return "sponge";
    case ToolType::broom: return "broom";
    case ToolType::brush: return "brush";
    case ToolType::none: return "none";
  }
  return "unknown";
}

std::string FormatFloat(float value) {
  char buf[32];
  auto [end, ec] = engine::ToChars(buf, buf + sizeof buf, value);
  if (ec != std::errc{}) return "nan";
  // The end pointer sets the length, so the buffer needs no closing zero.
  return std::string(buf, end);
}

std::ostream& operator<<(std::ostream& out, const ItemData& d) {
  // Strings are quoted so that an empty field still shows on the line.
  auto q = [](const std::string& s) { return std::quoted(s); };
  // FormatFloat keeps the stream's precision setting from changing the floats. END_ROT is printed
  // as stored, so a row that keeps its start rotation shows -999.
  out << "ACTION=" << ToString(d.ACTION) << " SCALE=" << FormatFloat(d.SCALE.x) << 'x'
      << FormatFloat(d.SCALE.y) << " END_SCALE_FACTOR=" << FormatFloat(d.END_SCALE_FACTOR)
      << " END_POS_ANCHOR=" << q(d.END_POS_ANCHOR) << " START_POS_ANCHORS=" << q(d.START_POS_ANCHORS)
      << " START_ROT=" << d.START_ROT << " END_ROT=" << FormatFloat(d.END_ROT)
      << " TOOL=" << ToString(d.TOOL) << " ITEM_HOLDER=" << q(d.ITEM_HOLDER)
      << " DESTROY_WITH_I_H=" << (d.DESTROY_WITH_I_H ? "true" : "false")
      << " ITEMS_LIST=" << q(d.ITEMS_LIST) << " END_POS_ANCHOR2=" << q(d.END_POS_ANCHOR2)
      << " PREFAB2=" << q(d.PREFAB2);
  return out;
}

}  // namespace game
