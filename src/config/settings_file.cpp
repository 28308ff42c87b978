#include "config/settings_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/program_error.hpp"

namespace mars {
namespace {

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  }
  return true;
}

std::string write_failure(std::string_view entry, int error) {
  return "Cannot write settings file " + std::string(entry) + ": " + std::strerror(error);
}

// Makes a rename in `directory` durable; a folder that cannot be synced is
// left as it is, since the rename itself has been done.
void sync_directory(const std::filesystem::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

// FileByteSource ----------------------------------------------------------

FileByteSource::FileByteSource(int fd, std::string name) : fd_(fd), name_(std::move(name)) {}

FileByteSource::~FileByteSource() {
  if (fd_ >= 0) ::close(fd_);
}

int FileByteSource::next() {
  if (position_ == filled_) {
    if (ended_) return kEnd;
    ssize_t count;
    do {
      count = ::read(fd_, block_, kBlock);
    } while (count < 0 && errno == EINTR);
    if (count < 0) {
      throw SettingsReadError("Cannot read settings file " + name_ + ": " + std::strerror(errno));
    }
    if (count == 0) {
      ended_ = true;
      return kEnd;
    }
    filled_ = static_cast<std::size_t>(count);
    position_ = 0;
  }
  ++bytes_read_;
  return block_[position_++];
}

// FileReplacement ---------------------------------------------------------

FileReplacement::FileReplacement(int fd, std::filesystem::path temporary,
                                 std::filesystem::path target, std::string name)
    : fd_(fd),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      name_(std::move(name)) {}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      name_(std::move(other.name_)) {}

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    temporary_.clear();
  }
}

void FileReplacement::fail(int error) {
  abandon();
  throw ProgramError(write_failure(name_, error));
}

void FileReplacement::write_line(std::string_view text) {
  if (fd_ < 0) fail(EBADF);
  std::string line(text);
  line += "\r\n";
  std::size_t done = 0;
  while (done < line.size()) {
    const ssize_t count = ::write(fd_, line.data() + done, line.size() - done);
    if (count < 0) {
      if (errno == EINTR) continue;
      fail(errno);
    }
    done += static_cast<std::size_t>(count);
  }
}

void FileReplacement::commit() {
  if (fd_ < 0) fail(EBADF);
  // EINVAL: the file system keeps no separate disk copy to flush.
  if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno);
  temporary_.clear();
  sync_directory(target_.parent_path().empty() ? std::filesystem::path(".")
                                               : target_.parent_path());
}

// SettingsFolder ----------------------------------------------------------

SettingsFolder::SettingsFolder(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

std::optional<std::string> SettingsFolder::find_entry(std::string_view name) const {
  DIR* listing = ::opendir(directory_.c_str());
  if (listing == nullptr) {
    // A folder that may be searched but not listed: try the name as asked,
    // the spelling the file is written under, and the name in one case, so
    // that a file written there is found when it is read.
    std::string lower(name);
    std::string upper(name);
    for (char& c : lower) c = ascii_lower(c);
    for (char& c : upper) c = ascii_upper(c);
    for (const std::string& candidate :
         {std::string(name), std::string(kSettingsFileName), lower, upper}) {
      if (!equal_ignoring_case(candidate, name)) continue;
      struct stat status;
      if (::lstat((directory_ / candidate).c_str(), &status) == 0) return candidate;
    }
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view entry_name = entry->d_name;
    if (!equal_ignoring_case(entry_name, name)) continue;
    if (entry_name == kSettingsFileName) {
      chosen = std::string(entry_name);
      break;
    }
    if (!chosen || entry_name < *chosen) chosen = std::string(entry_name);
  }
  ::closedir(listing);
  return chosen;
}

std::unique_ptr<FileByteSource> SettingsFolder::open_for_reading(std::string_view name) const {
  const std::optional<std::string> entry = find_entry(name);
  if (!entry) return nullptr;
  // Non-blocking, so that a pipe of that name cannot hang the open.
  const int fd =
      ::open((directory_ / *entry).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileByteSource>(fd, *entry);
}

FileReplacement SettingsFolder::begin_replacement(std::string_view name) const {
  const std::string entry = find_entry(name).value_or(std::string(name));
  const std::filesystem::path target = directory_ / entry;

  // Refuse what opening the file itself for writing would refuse.
  struct stat status;
  if (::stat(target.c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) throw ProgramError(write_failure(entry, EISDIR));
    if (::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
      throw ProgramError(write_failure(entry, errno));
    }
  }

  const std::string stem = "." + entry + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temporary = directory_ / (stem + std::to_string(attempt) + ".tmp");
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd >= 0) return FileReplacement(fd, std::move(temporary), target, entry);
    if (errno != EEXIST) throw ProgramError(write_failure(entry, errno));
  }
  throw ProgramError(write_failure(entry, EEXIST));
}

}  // namespace mars
