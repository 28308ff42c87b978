#include "cli/output_file.hpp"

#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "cli/errors.hpp"
#include "console/exit_signals.hpp"

namespace mars::cli {
namespace {

std::string describe(int error) { return std::strerror(error); }

}  // namespace

OutputFile::OutputFile(const std::string& path) : name_(path.empty() ? "-" : path) {
  if (name_ == "-") return;
  namespace fs = std::filesystem;
  // Through a symbolic link to the file it names.
  std::error_code ec;
  fs::path target = path;
  if (fs::is_symlink(fs::symlink_status(target, ec))) {
    const fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = resolved;
  }
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) {
    throw OutputError("cannot write '" + name_ + "': " + describe(EISDIR));
  }
  if (exists && !S_ISREG(info.st_mode)) {
    fd_ = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) throw OutputError("cannot write '" + name_ + "': " + describe(errno));
    owns_fd_ = true;
    return;
  }
  if (exists && ::access(target.c_str(), W_OK) != 0) {
    throw OutputError("cannot write '" + name_ + "': " + describe(errno));
  }
  const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  fd_ = ::mkstemp(pattern.data());
  if (fd_ < 0) throw OutputError("cannot write '" + name_ + "': " + describe(errno));
  owns_fd_ = true;
  temporary_ = pattern;
  target_ = target.string();
  // A signal that ends the run removes it (see run_tool).
  remove_file_on_signal(temporary_.c_str());
  // The permissions of the file replaced, or those a new file gets.
  mode_t mode = 0;
  if (exists) {
    mode = info.st_mode & 07777;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd_, mode);
}

OutputFile::~OutputFile() {
  if (owns_fd_ && fd_ >= 0) ::close(fd_);
  if (!temporary_.empty() && !committed_) {
    ::unlink(temporary_.c_str());
    forget_file_on_signal();
  }
}

void OutputFile::fail(const char* what, int error) {
  if (error == EPIPE) throw BrokenPipe{};
  throw OutputError(std::string(what) + " '" + name_ + "': " + describe(error));
}

void OutputFile::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd_, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      fail("cannot write", errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void OutputFile::flush_buffer() {
  write_all(std::string_view(buffer_, used_));
  used_ = 0;
}

void OutputFile::commit() {
  flush_buffer();
  if (temporary_.empty()) return;
  if (::fsync(fd_) != 0) fail("cannot write", errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) fail("cannot write", errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail("cannot replace", errno);
  committed_ = true;
  forget_file_on_signal();
}

}  // namespace mars::cli
