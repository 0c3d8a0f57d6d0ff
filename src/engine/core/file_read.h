// Reading a whole file that came from outside the program (content, scripts), safely.
#pragma once
#include <cstddef>
#include <string>

namespace engine {

// Reads `path` into `text` if it is a regular file of at most `maxBytes`. A folder, a FIFO or a
// device is refused at once, without blocking; a bigger file is refused after reading `maxBytes` + 1.
// False with `error` saying why ("not a regular file", "larger than N bytes", the system's reason).
bool ReadRegularFile(const std::string& path, size_t maxBytes, std::string& text, std::string& error);

}  // namespace engine
