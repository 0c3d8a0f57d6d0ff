// Fuzzes the catalogue reader: any bytes are either refused with a reason or read into a catalogue
// whose look-ups (plain and plural, for any number) stay inside what it read; and any text is a
// plural rule or refused, and a rule read gives a form within its count.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/catalog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::string error;
  if (auto catalog = engine::Catalog::FromBytes(bytes, &error)) {
    for (std::string_view id : {"Play", "", "{n} task"})
      if (const std::string* found = catalog->Find(id)) (void)found->size();
    for (unsigned long n : {0UL, 1UL, 2UL, 5UL, 11UL, 22UL, 101UL, 4294967295UL})
      if (const std::string* found = catalog->FindPlural("{n} task", n)) (void)found->size();
    const int form = catalog->plural().FormFor(size);
    if (form < 0 || form >= catalog->plural().forms()) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();  // a refusal always says why
  }
  engine::PluralRule rule;
  if (engine::PluralRule::Parse(bytes, &rule)) {
    rule.SetForms(6);
    for (unsigned long n = 0; n < 200; ++n) {
      const int form = rule.FormFor(n);
      if (form < 0 || form >= 6) __builtin_trap();
    }
  }
  return 0;
}
