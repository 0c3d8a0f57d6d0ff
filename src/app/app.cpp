// Command line and frame loop.
#include "app/app.h"

#include <iostream>

namespace app {

int Main(int, char**) {
  std::cout << "Tidy Rooms\n";
  return 0;
}

}  // namespace app
