// A file the game is asked to write (a recording, a frame log, a screenshot). It appears whole or
// not at all: what is written goes to a file of its own in the same folder (one with no name where
// the file system allows, so that a killed run leaves nothing behind), which takes the file's place
// once it is complete. A device or a pipe given as the file (/dev/stdout, a FIFO) is written
// straight to. Every failure is kept as one line naming the file and the reason.
#pragma once
#include <string>
#include <string_view>

namespace app {

class OutputFile {
 public:
  // `what` names the file in messages: "the frame log", "the screenshot".
  OutputFile(std::string path, std::string what);
  ~OutputFile();  // a file never put in place is thrown away
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // False with error() set when the file cannot be made.
  bool Open();
  // Buffered; after the first failure nothing more is written and Commit() fails.
  void Write(std::string_view data);
  // Everything written, put in place. False with error() set.
  bool Commit();
  bool ok() const { return error_.empty(); }
  // "cannot write the frame log to '/x/y': No space left on device" (the path cut to 80 characters).
  const std::string& error() const { return error_; }

 private:
  bool Flush();
  void Fail(std::string_view doing, int err);

  std::string path_, what_;
  std::string target_;   // path_ with its symlinks followed
  std::string temp_;     // the named temporary file, when there is one
  int fd_ = -1;
  bool anonymous_ = false;  // the file has no name until Commit()
  bool direct_ = false;     // a device or a pipe: written in place
  bool committed_ = false;
  std::string buffer_;
  std::string error_;
};

}  // namespace app
