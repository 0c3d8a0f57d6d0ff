// The process tools/kill-save-loop kills: saves the preferences file at PATH over and over, each
// save holding a counter one higher than the last and a value whose size changes with it, and
// prints "saved N" once each save has returned. Whatever moment it dies at, the file must then hold
// a whole save of at least the last N printed.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/prefs/prefs_store.h"

int main(int argc, char** argv) {
  // --count K: K saves, then a normal exit (the check after the last kill).
  long count = -1;
  if (argc == 4 && std::string(argv[2]) == "--count") count = std::strtol(argv[3], nullptr, 10);
  if (argc != 2 && count < 0) {
    std::fprintf(stderr, "usage: %s PREFS_FILE [--count K]\n", argv[0]);
    return 2;
  }
  auto store = engine::PrefsStore::OpenFile(argv[1]);
  int n = store->GetInt("n", 0);
  for (long saves = 0; count < 0 || saves < count; ++saves) {
    ++n;
    store->SetInt("n", n);
    store->SetString("pad", std::string(static_cast<size_t>(n % 4096), static_cast<char>('a' + n % 26)));
    if (!store->Save()) return 1;
    std::printf("saved %d\n", n);
    std::fflush(stdout);
  }
  return 0;
}
