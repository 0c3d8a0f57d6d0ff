// Item keys and the ";" lists inside records: how a key names its template, how a template
// name gives its changed look, and how list fields split.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace game {

// "Cobweb*2" -> "Cobweb"; a key without "*" is its own template name.
std::string TemplateName(std::string_view key);

// Every "_A" becomes "_B" ("Pillow_A" -> "Pillow_B"); a name without "_A" comes back unchanged.
std::string ChangedName(std::string_view name);

// Splits on ";". Without dropEmpty every piece is kept, so "" gives one empty entry and "A1;"
// gives "A1" and "" — start anchors are used as split; alternative goals drop the empty ones.
std::vector<std::string> SplitList(std::string_view value, bool dropEmpty);

}  // namespace game
