// Tidy Rooms: the program's entry point.
#include "app/app.h"

int main(int argc, char** argv) { return app::Main(argc, argv); }
