#include "config/settings_file.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>
#include <vector>

#include "base/program_error.hpp"
#include "console/exit_signals.hpp"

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

// The folder as a person can find it: absolute, without "." steps.
std::string folder_name(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path shown = std::filesystem::absolute(folder, error);
  if (error) shown = folder;
  shown = shown.lexically_normal();
  std::string text = shown.string();
  if (text.size() > 1 && text.back() == '/') text.pop_back();
  return text;
}

std::string folder_failure(std::string_view entry, const std::filesystem::path& folder, int error) {
  return "Cannot write settings file " + std::string(entry) + ": cannot create a file in folder " +
         folder_name(folder) + ": " + std::strerror(error);
}

// Whether a directory entry of this kind can be the settings file: a regular
// file, or a link (followed or replaced by the rules above).
bool may_match(mode_t mode) { return S_ISREG(mode) || S_ISLNK(mode); }

// The regular file the link `link` ends at, when the link, every link after
// it and that file belong to the effective user; nullopt otherwise.
std::optional<std::filesystem::path> followed_link(const std::filesystem::path& link) {
  const uid_t user = ::geteuid();
  std::filesystem::path at = link;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat status;
    if (::lstat(at.c_str(), &status) != 0 || status.st_uid != user) return std::nullopt;
    if (S_ISREG(status.st_mode)) {
      if (hops == 0) return std::nullopt;  // not a link at all
      return at;
    }
    if (!S_ISLNK(status.st_mode)) return std::nullopt;
    char target[PATH_MAX];
    const ssize_t length = ::readlink(at.c_str(), target, sizeof target);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof target) return std::nullopt;
    const std::filesystem::path next(std::string(target, static_cast<std::size_t>(length)));
    at = next.is_absolute() ? next : at.parent_path() / next;
  }
  return std::nullopt;  // a loop, or too long a chain
}

// Writes all of `bytes` to `fd` from `offset`; 0 or the errno of the failure.
int write_all_at(int fd, std::string_view bytes, off_t offset) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t count =
        ::pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
    if (count < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    done += static_cast<std::size_t>(count);
  }
  return 0;
}

// The target opened for writing in place: a regular file only, never
// through a link.
int open_in_place(const std::filesystem::path& target) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return -1;
  struct stat status;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
    ::close(fd);
    errno = EINVAL;
    return -1;
  }
  return fd;
}

// Whether a rename in `folder` may replace a file of that status: a sticky
// folder lets only the file's owner, the folder's owner and root do it.
bool rename_allowed(const struct stat& folder, const struct stat& file) {
  if ((folder.st_mode & S_ISVTX) == 0) return true;
  const uid_t user = ::geteuid();
  return user == 0 || file.st_uid == user || folder.st_uid == user;
}

// Errors of a rename that writing in place may get round.
bool rename_refused(int error) { return error == EPERM || error == EACCES || error == EBUSY; }

// Whether the text is a temporary file name of a replacement of `name`:
// "." name "." digits "." digits ".tmp"; gives the process id.
std::optional<long> temporary_owner(std::string_view entry, std::string_view name) {
  if (entry.size() < name.size() + 8 || entry[0] != '.') return std::nullopt;
  if (!equal_ignoring_case(entry.substr(1, name.size()), name)) return std::nullopt;
  std::string_view rest = entry.substr(1 + name.size());
  auto number = [&rest]() -> std::optional<long> {
    if (rest.empty() || rest[0] != '.') return std::nullopt;
    rest.remove_prefix(1);
    long value = 0;
    std::size_t digits = 0;
    while (digits < rest.size() && rest[digits] >= '0' && rest[digits] <= '9' && digits < 9) {
      value = value * 10 + (rest[digits] - '0');
      ++digits;
    }
    if (digits == 0) return std::nullopt;
    rest.remove_prefix(digits);
    return value;
  };
  const std::optional<long> pid = number();
  if (!pid || !number() || rest != ".tmp" || *pid <= 0) return std::nullopt;
  return pid;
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
                                 std::filesystem::path target, std::string name, int mode)
    : fd_(fd),
      temporary_(std::move(temporary)),
      target_(std::move(target)),
      name_(std::move(name)),
      mode_(mode) {
  if (!temporary_.empty()) remove_file_on_signal(temporary_.c_str());
}

FileReplacement::FileReplacement(FileReplacement&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      temporary_(std::exchange(other.temporary_, {})),
      target_(std::move(other.target_)),
      name_(std::move(other.name_)),
      mode_(other.mode_),
      text_(std::move(other.text_)) {}

FileReplacement::~FileReplacement() { abandon(); }

void FileReplacement::abandon() noexcept {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlink(temporary_.c_str());
    forget_file_on_signal();
    temporary_.clear();
  }
}

void FileReplacement::fail(int error) {
  abandon();
  throw ProgramError(write_failure(name_, error));
}

void FileReplacement::write_line(std::string_view text) {
  if (fd_ < 0) fail(EBADF);
  text_.append(text);
  text_ += "\r\n";
}

void FileReplacement::commit() {
  if (fd_ < 0) fail(EBADF);
  if (temporary_.empty()) {
    commit_in_place(std::exchange(fd_, -1));
  } else {
    commit_by_rename();
  }
}

void FileReplacement::commit_by_rename() {
  if (mode_ >= 0 && ::fchmod(fd_, static_cast<mode_t>(mode_)) != 0) fail(errno);
  if (const int error = write_all_at(fd_, text_, 0); error != 0) fail(error);
  // EINVAL: the file system keeps no separate disk copy to flush.
  if (::fsync(fd_) != 0 && errno != EINVAL) fail(errno);
  const int fd = std::exchange(fd_, -1);
  if (::close(fd) != 0) fail(errno);
  if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int error = errno;
    const int in_place = rename_refused(error) ? open_in_place(target_) : -1;
    abandon();
    if (in_place < 0) throw ProgramError(write_failure(name_, error));
    commit_in_place(in_place);
    return;
  }
  forget_file_on_signal();
  temporary_.clear();
  sync_directory(target_.parent_path().empty() ? std::filesystem::path(".")
                                               : target_.parent_path());
}

void FileReplacement::commit_in_place(int fd) {
  int error = 0;
  {
    const BlockedExitSignals held_back;
    error = write_all_at(fd, text_, 0);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(text_.size())) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) throw ProgramError(write_failure(name_, error));
}

// SettingsFolder ----------------------------------------------------------

SettingsFolder::SettingsFolder(std::filesystem::path directory)
    : directory_(std::move(directory)) {}

std::optional<std::string> SettingsFolder::find_entry(std::string_view name) const {
  auto matches = [this](const std::string& entry) {
    struct stat status;
    return ::lstat((directory_ / entry).c_str(), &status) == 0 && may_match(status.st_mode);
  };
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
      if (equal_ignoring_case(candidate, name) && matches(candidate)) return candidate;
    }
    return std::nullopt;
  }
  std::optional<std::string> chosen;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string entry_name = entry->d_name;
    if (!equal_ignoring_case(entry_name, name) || !matches(entry_name)) continue;
    if (entry_name == kSettingsFileName) {
      chosen = entry_name;
      break;
    }
    if (!chosen || entry_name < *chosen) chosen = entry_name;
  }
  ::closedir(listing);
  return chosen;
}

std::unique_ptr<FileByteSource> SettingsFolder::open_for_reading(std::string_view name) const {
  const std::optional<std::string> entry = find_entry(name);
  if (!entry) return nullptr;
  std::filesystem::path path = directory_ / *entry;
  struct stat status;
  if (::lstat(path.c_str(), &status) != 0) return nullptr;
  const bool link = S_ISLNK(status.st_mode);
  if (link) {
    std::optional<std::filesystem::path> followed = followed_link(path);
    if (!followed) return nullptr;
    path = std::move(*followed);
  }
  // Non-blocking, so that a pipe put there meanwhile cannot hang the open;
  // never through a link put there meanwhile.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return nullptr;
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) ||
      (link && status.st_uid != ::geteuid())) {
    ::close(fd);
    return nullptr;
  }
  return std::make_unique<FileByteSource>(fd, *entry);
}

FileReplacement SettingsFolder::begin_replacement(std::string_view name) const {
  const std::string entry = find_entry(name).value_or(std::string(name));
  std::filesystem::path target = directory_ / entry;
  std::string shown = entry;

  struct stat status;
  bool exists = ::lstat(target.c_str(), &status) == 0;
  if (exists && S_ISLNK(status.st_mode)) {
    if (std::optional<std::filesystem::path> followed = followed_link(target)) {
      target = std::move(*followed);
      shown = target.string();
      exists = ::lstat(target.c_str(), &status) == 0;
    }
  }
  const bool regular = exists && S_ISREG(status.st_mode);
  // Refuse what opening the file itself for writing would refuse.
  if (exists && S_ISDIR(status.st_mode)) throw ProgramError(write_failure(shown, EISDIR));
  if (regular && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    throw ProgramError(write_failure(shown, errno));
  }

  const std::filesystem::path folder =
      target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
  const int mode = regular ? static_cast<int>(status.st_mode & 0777) : -1;

  // By rename, where a temporary file can be made and renamed over the old
  // file.
  int temporary_error = 0;
  bool sticky_refusal = false;  // the folder takes files, but not this one replaced
  const std::string stem =
      "." + target.filename().string() + "." + std::to_string(::getpid()) + ".";
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::filesystem::path temporary = folder / (stem + std::to_string(attempt) + ".tmp");
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
      temporary_error = errno;
      if (temporary_error == EEXIST) continue;
      break;
    }
    struct stat folder_status;
    if (!exists || ::stat(folder.c_str(), &folder_status) != 0 ||
        rename_allowed(folder_status, status)) {
      return FileReplacement(fd, std::move(temporary), target, shown, mode);
    }
    ::close(fd);
    ::unlink(temporary.c_str());
    temporary_error = EPERM;
    sticky_refusal = true;
    break;
  }

  // In place, where the old file may be written.
  if (regular) {
    const int fd = open_in_place(target);
    if (fd >= 0) return FileReplacement(fd, {}, target, shown, -1);
    throw ProgramError(write_failure(shown, errno));
  }
  if (sticky_refusal) throw ProgramError(write_failure(shown, temporary_error));
  throw ProgramError(folder_failure(shown, folder, temporary_error));
}

void SettingsFolder::remove_stale_temporaries(std::string_view name) const {
  DIR* listing = ::opendir(directory_.c_str());
  if (listing == nullptr) return;
  std::vector<std::string> stale;
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<long> pid = temporary_owner(entry->d_name, name);
    if (!pid) continue;
    // EPERM: the process exists, as another user's.
    if (::kill(static_cast<pid_t>(*pid), 0) == 0 || errno != ESRCH) continue;
    stale.emplace_back(entry->d_name);
  }
  ::closedir(listing);
  for (const std::string& entry : stale) {
    const std::filesystem::path path = directory_ / entry;
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode)) ::unlink(path.c_str());
  }
}

}  // namespace mars
