#include "app/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/shown_text.h"
#include "engine/core/file_paths.h"

namespace app {

namespace fs = std::filesystem;

namespace {

constexpr size_t kBufferBytes = 64 * 1024;
constexpr int kMaxTempAttempts = 100;

std::string ErrnoText(int err) { return std::error_code(err, std::generic_category()).message(); }

}  // namespace

OutputFile::OutputFile(std::string path, std::string what) : path_(std::move(path)), what_(std::move(what)) {}

OutputFile::~OutputFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.empty()) ::unlink(temp_.c_str());
}

void OutputFile::Fail(std::string_view doing, int err) {
  if (!error_.empty()) return;
  error_ = std::string(doing) + " " + what_ + " to '" + ShownArgument(path_) + "': " + ErrnoText(err);
}

bool OutputFile::Open() {
  target_ = engine::FollowSymlinks(path_).string();  // written through, as the preferences file is
  struct stat st {};
  if (::stat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) {
      Fail("cannot write", EISDIR);
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      // A device or a pipe has no folder to put a finished file in: it is written as it comes.
      direct_ = true;
      fd_ = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd_ < 0) Fail("cannot write", errno);
      return fd_ >= 0;
    }
  }
  fs::path folder = fs::path(target_).parent_path();
  if (folder.empty()) folder = ".";
#if defined(O_TMPFILE)
  fd_ = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd_ >= 0) {
    anonymous_ = true;
    return true;
  }
  // Only a file system without unnamed files gets a named one; any other failure is the folder's.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
    Fail("cannot write", errno);
    return false;
  }
#endif
  for (int attempt = 0; attempt < kMaxTempAttempts && fd_ < 0; ++attempt) {
    temp_ = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ < 0 && errno != EEXIST) break;
  }
  if (fd_ < 0) {
    temp_.clear();
    Fail("cannot write", errno);
    return false;
  }
  return true;
}

void OutputFile::Write(std::string_view data) {
  if (fd_ < 0 || !error_.empty()) return;
  buffer_.append(data);
  // A device or a pipe is read as it is written (a log followed live).
  if (direct_ || buffer_.size() >= kBufferBytes) Flush();
}

bool OutputFile::Flush() {
  std::string_view data = buffer_;
  while (!data.empty()) {
    ssize_t n = ::write(fd_, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write", errno);
      buffer_.clear();
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  buffer_.clear();
  return true;
}

bool OutputFile::Commit() {
  if (committed_) return ok();
  if (fd_ < 0) {
    if (error_.empty()) Fail("cannot write", EBADF);
    return false;
  }
  if (!Flush() || !error_.empty()) return false;
  if (direct_) {
    committed_ = true;
    int closed = ::close(fd_);
    fd_ = -1;
    if (closed != 0) Fail("cannot write", errno);
    return ok();
  }
  if (::fsync(fd_) != 0) {
    Fail("cannot write", errno);
    return false;
  }
  if (anonymous_) {
    // An unnamed file gets a name of its own first (a link cannot replace a file), then the file's.
    const std::string self = "/proc/self/fd/" + std::to_string(fd_);
    for (int attempt = 0; attempt < kMaxTempAttempts; ++attempt) {
      temp_ = target_ + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
      if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp_.c_str(), AT_SYMLINK_FOLLOW) == 0) break;
      int err = errno;
      temp_.clear();
      if (err != EEXIST) {
        Fail("cannot write", err);
        return false;
      }
    }
    if (temp_.empty()) {
      Fail("cannot write", EEXIST);
      return false;
    }
  }
  int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) {
    Fail("cannot write", errno);
    return false;
  }
  if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    Fail("cannot write", errno);
    return false;  // the temporary file goes with this object
  }
  temp_.clear();
  committed_ = true;
  return true;
}

}  // namespace app
