// Fuzzes the room layout reader: any bytes give a layout and error lines, never an exception, and
// whatever the reader keeps is finite and inside the bounds the rest of the game relies on.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "scenes/room_content.h"
#include "scenes/room_layout.h"

namespace {
bool Finite(engine::Vec2 v, float limit) { return std::isfinite(v.x) && std::isfinite(v.y) && std::abs(v.x) <= limit && std::abs(v.y) <= limit; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  scenes::RoomLayout l = scenes::ParseRoomLayout(text, "fuzz.json", 1);
  const float area = scenes::room_layout::kPictureBleedSize.x;
  for (const auto& [name, p] : l.anchors)
    if (!Finite(p, area)) __builtin_trap();
  for (const auto& t : l.trash)
    if (!Finite(t.pos, area) || !Finite(t.size, 2 * area) || t.size.x <= 0 || t.size.y <= 0) __builtin_trap();
  for (const auto& f : l.furniture)
    if (!Finite(f.center, area) || !Finite(f.size, 2 * area)) __builtin_trap();
  if (l.dragBorder && !Finite(*l.dragBorder, area)) __builtin_trap();
  if (l.pictureShift && (!std::isfinite(*l.pictureShift) || std::abs(*l.pictureShift) > area)) __builtin_trap();
  for (const auto& [name, t] : l.templates) {
    if (!Finite(t.size, 1000) || t.size.x <= 0 || t.size.y <= 0 || !Finite(t.collider, 1000) || !Finite(t.pivot, 1000))
      __builtin_trap();
    if (t.snap && !(*t.snap > 0 && std::isfinite(*t.snap))) __builtin_trap();
    for (const auto& c : t.children)
      if (!Finite(c.size, 1000) || !Finite(c.offset, 1000)) __builtin_trap();
  }
  for (const std::string& e : l.errors)
    if (e.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
  return 0;
}
