// Fuzzes the preferences file parser: any bytes either fail cleanly or give keys whose saved form
// loads back to the same keys and values.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  engine::PrefsStore::Map values;
  std::string error;
  if (!engine::PrefsStore::Parse(text, values, error)) {
    if (error.empty() || !values.empty()) __builtin_trap();
    return 0;
  }
  engine::PrefsStore::Map again;
  if (!engine::PrefsStore::Parse(engine::PrefsStore::Format(values), again, error)) __builtin_trap();
  if (again != values) __builtin_trap();
  return 0;
}
