#pragma once
// The folder that holds the settings file: finds the file whatever the case
// of its name, reads it as a stream of bytes, and replaces it safely.
//
// Names match without regard to ASCII case, on any file system: reading
// "mars.cfg" finds "Mars.Cfg" or "MARS.CFG". When several entries match, the
// one spelled exactly kSettingsFileName wins, else the least name in byte
// order; reading and writing use the same choice, so a file written is the
// file read next.
//
// Replacing never destroys the old file before the new one is complete: the
// new lines go to a temporary file beside it (created exclusively, mode 0644
// less the umask), which is flushed to disk and renamed over the old file
// only on commit. An abandoned replacement (an exception, the end of the
// program) removes the temporary file and leaves the old file as it was. A
// symbolic link named like the file is replaced by the new file, not
// followed.

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings_reader.hpp"

namespace mars {

// The name the settings file is written under.
inline constexpr std::string_view kSettingsFileName = "Mars.Cfg";

// The bytes of an open file, read in blocks as they are asked for.
class FileByteSource : public ByteSource {
 public:
  // Takes ownership of the open descriptor `fd`; `name` is used in messages.
  FileByteSource(int fd, std::string name);
  ~FileByteSource() override;
  FileByteSource(const FileByteSource&) = delete;
  FileByteSource& operator=(const FileByteSource&) = delete;

  // Throws SettingsReadError on a read error.
  int next() override;
  std::size_t bytes_read() const { return bytes_read_; }  // bytes handed out so far

 private:
  static constexpr std::size_t kBlock = 4096;
  int fd_;
  std::string name_;
  unsigned char block_[kBlock];
  std::size_t filled_ = 0;
  std::size_t position_ = 0;
  std::size_t bytes_read_ = 0;
  bool ended_ = false;
};

// A new version of a file being written beside the old one. Move-only; the
// destructor abandons it unless commit() succeeded.
class FileReplacement {
 public:
  FileReplacement(FileReplacement&& other) noexcept;
  FileReplacement& operator=(FileReplacement&&) = delete;
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;
  ~FileReplacement();

  // Writes `text` and CR LF. Throws ProgramError naming the file on failure.
  void write_line(std::string_view text);
  // Flushes the new file to disk and renames it over the old one (under the
  // old one's spelling). Throws ProgramError naming the file on failure; the
  // old file is then intact and the temporary file removed.
  void commit();

  const std::filesystem::path& temporary() const { return temporary_; }

 private:
  friend class SettingsFolder;
  FileReplacement(int fd, std::filesystem::path temporary, std::filesystem::path target,
                  std::string name);
  [[noreturn]] void fail(int error);  // abandons, then throws
  void abandon() noexcept;

  int fd_;
  std::filesystem::path temporary_;
  std::filesystem::path target_;
  std::string name_;  // the target's entry name, for messages
};

class SettingsFolder {
 public:
  explicit SettingsFolder(std::filesystem::path directory = ".");

  // The name of the entry that equals `name` without regard to ASCII case,
  // chosen as described above; nullopt when there is none. When the folder
  // cannot be listed, `name` itself if such an entry exists.
  std::optional<std::string> find_entry(std::string_view name) const;

  // The matching regular file opened for reading; nullptr when there is no
  // such entry or it cannot be opened as a regular file.
  std::unique_ptr<FileByteSource> open_for_reading(std::string_view name) const;

  // Starts replacing the matching entry (or creating `name` when there is
  // none). Fails at once, as opening the file for writing would, when the
  // entry is a directory or a file that may not be written, or when no file
  // can be created in the folder: throws
  // ProgramError("Cannot write settings file <entry>: <reason>").
  FileReplacement begin_replacement(std::string_view name) const;

 private:
  std::filesystem::path directory_;
};

}  // namespace mars
