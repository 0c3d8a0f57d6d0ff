// Writes compiled catalogues (.mo) for tests: entries in, the file's bytes out, as msgfmt lays
// them out (little-endian, the tables sorted by id, no hash table).
#pragma once
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace test {

// `entries` are id and translation; a plural id is "singular\0plural" and its translation the
// forms joined by NUL bytes. The header (id "") is added from `header`.
inline std::string MoBytes(std::vector<std::pair<std::string, std::string>> entries, const std::string& header) {
  entries.emplace_back("", header);
  std::sort(entries.begin(), entries.end());
  const uint32_t n = static_cast<uint32_t>(entries.size());
  const uint32_t originals = 28, translations = originals + n * 8, strings = translations + n * 8;
  std::string out(strings, '\0');
  auto put = [&](uint32_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
  };
  put(0, 0x950412de);
  put(4, 0);
  put(8, n);
  put(12, originals);
  put(16, translations);
  for (int side = 0; side < 2; ++side)
    for (uint32_t k = 0; k < n; ++k) {
      const std::string& s = side == 0 ? entries[k].first : entries[k].second;
      put((side == 0 ? originals : translations) + k * 8, static_cast<uint32_t>(s.size()));
      put((side == 0 ? originals : translations) + k * 8 + 4, static_cast<uint32_t>(out.size()));
      out += s;
      out += '\0';
    }
  return out;
}

inline std::string Header(const std::string& pluralForms) {
  return "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: " + pluralForms + "\n";
}

}  // namespace test
