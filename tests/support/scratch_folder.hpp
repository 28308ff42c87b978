#pragma once
// A directory of its own for a test that works with files, removed with
// everything in it afterwards (made writable first, so a test may take the
// write permission away).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace mars::test {

class ScratchFolder {
 public:
  // A new directory under the system's temporary folder, named from `prefix`.
  explicit ScratchFolder(std::string_view prefix = "mars-test");
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }

  // Writes `bytes` as the whole of the file `name` (a path inside the folder).
  void write(const std::string& name, std::string_view bytes) const;
  // The whole of the file `name`, or "<missing name>" when it cannot be read.
  std::string read(const std::string& name) const;
  // The names in the folder, sorted: shows a second settings file or a temporary
  // file left behind.
  std::vector<std::string> entries() const;

 private:
  std::filesystem::path path_;
};

}  // namespace mars::test
