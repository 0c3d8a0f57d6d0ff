// The command line, the choice of platform and the frame loop.
#pragma once

namespace app {

int Main(int argc, char** argv);

}  // namespace app
