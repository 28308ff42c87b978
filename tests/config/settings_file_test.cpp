// The settings folder: finding the file whatever its case, reading it, and
// replacing it without ever losing the old file.
#include "config/settings_file.hpp"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/program_error.hpp"
#include "support/scratch_folder.hpp"

namespace mars {
namespace {

namespace fs = std::filesystem;

class SettingsFolderTest : public ::testing::Test {
 protected:
  void write_file(const std::string& name, const std::string& bytes) {
    scratch_.write(name, bytes);
  }
  std::string file_bytes(const std::string& name) const { return scratch_.read(name); }
  std::vector<std::string> entries() const { return scratch_.entries(); }

  test::ScratchFolder scratch_{"settings-folder"};
  fs::path dir_ = scratch_.path();
};

TEST_F(SettingsFolderTest, FindsTheFileWhateverTheCaseOfItsName) {
  const struct {
    const char* name;
    std::vector<std::string> present;
    std::optional<std::string> found;
  } cases[] = {
      {"as written", {"Mars.Cfg"}, "Mars.Cfg"},
      {"upper case", {"MARS.CFG"}, "MARS.CFG"},
      {"lower case", {"mars.cfg"}, "mars.cfg"},
      {"the written spelling wins", {"mars.cfg", "Mars.Cfg", "MARS.CFG"}, "Mars.Cfg"},
      {"else the least name in byte order", {"mars.cfg", "mARS.CFG", "MARS.cfg"}, "MARS.cfg"},
      {"similar names do not match",
       {"Mars.Cfg~", "Mars.Cf", "xMars.Cfg", ".Mars.Cfg.1.0.tmp"},
       std::nullopt},
      {"empty folder", {}, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    for (const auto& name : c.present) write_file(name, name);
    SettingsFolder folder(dir_);
    // Reading and writing settle on the same file.
    EXPECT_EQ(folder.find_entry("mars.cfg"), c.found);
    EXPECT_EQ(folder.find_entry("Mars.Cfg"), c.found);
    const std::unique_ptr<FileByteSource> source = folder.open_for_reading("mars.cfg");
    ASSERT_EQ(source != nullptr, c.found.has_value());
    if (source) {
      std::string read;
      for (int b = source->next(); b != ByteSource::kEnd; b = source->next())
        read.push_back(char(b));
      EXPECT_EQ(read, *c.found);  // each file holds its own name
    }
  }
}

// Runs `check` in a child process that cannot list the scratch folder but
// may still search and write it (as the unprivileged user "nobody" when the
// tests run as root, whom no folder permission stops), and gives its exit
// status.
template <typename Check>
int status_in_unlistable_folder(const fs::path& folder, Check check) {
  if (chmod(folder.c_str(), 0333) != 0) return -1;
  const pid_t child = fork();
  if (child == 0) {
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(100);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  chmod(folder.c_str(), 0700);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFolderTest, AFolderThatCannotBeListedStillFindsTheWrittenFile) {
  // The file is written as "Mars.Cfg" and read as "mars.cfg": without a
  // listing, the spellings are tried one by one.
  for (const char* present : {"Mars.Cfg", "mars.cfg", "MARS.CFG"}) {
    SCOPED_TRACE(present);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    write_file(present, "H\r\n");
    const int status = status_in_unlistable_folder(dir_, [&] {
      SettingsFolder folder(dir_);
      if (DIR* listing = opendir(dir_.c_str())) {
        closedir(listing);
        return 101;  // the folder could be listed after all: nothing tested
      }
      if (folder.find_entry("mars.cfg") != std::optional<std::string>(present)) return 1;
      if (folder.find_entry("Mars.Cfg") != std::optional<std::string>(present)) return 2;
      if (folder.open_for_reading("mars.cfg") == nullptr) return 3;
      if (folder.find_entry("mars.cfg~").has_value()) return 4;
      return 0;
    });
    EXPECT_EQ(status, 0);
  }
}

TEST_F(SettingsFolderTest, OnlyARegularFileIsOpenedForReading) {
  SettingsFolder folder(dir_);
  fs::create_directory(dir_ / "Mars.Cfg");
  EXPECT_EQ(folder.open_for_reading("mars.cfg"), nullptr);
  fs::remove(dir_ / "Mars.Cfg");
  // A pipe must not block the open waiting for a writer.
  ASSERT_EQ(::mkfifo((dir_ / "MARS.CFG").c_str(), 0644), 0);
  EXPECT_EQ(folder.open_for_reading("mars.cfg"), nullptr);
}

TEST_F(SettingsFolderTest, AHugeFileIsReadOnlyAsFarAsTheSixthLine) {
  const std::string lines = "H\r\n.57\r\n5\r\n15\r\n15\r\n.73\r\n";
  write_file("Mars.Cfg", lines);
  fs::resize_file(dir_ / "Mars.Cfg", 50'000'000);  // a sparse tail of zero bytes
  SettingsFolder folder(dir_);
  const std::unique_ptr<FileByteSource> source = folder.open_for_reading("mars.cfg");
  ASSERT_NE(source, nullptr);
  const std::optional<Settings> s = read_settings(*source);
  ASSERT_TRUE(s.has_value());
  EXPECT_EQ(s->flattening_text, ".73");
  EXPECT_EQ(source->bytes_read(), lines.size());
}

TEST_F(SettingsFolderTest, WritesANewFileWithCrLfLines) {
  const mode_t old_mask = ::umask(022);
  SettingsFolder folder(dir_);
  {
    FileReplacement file = folder.begin_replacement("Mars.Cfg");
    file.write_line("Configuration file for Mars Ephemeris");
    file.write_line("");
    file.write_line(".57");
    file.commit();
  }
  ::umask(old_mask);
  EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_EQ(file_bytes("Mars.Cfg"), "Configuration file for Mars Ephemeris\r\n\r\n.57\r\n");
  struct stat status;
  ASSERT_EQ(::stat((dir_ / "Mars.Cfg").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0644u);
}

TEST_F(SettingsFolderTest, ReplacesAnExistingFileUnderItsOwnName) {
  write_file("MARS.CFG", "old\r\n");
  write_file("other.txt", "keep");
  SettingsFolder folder(dir_);
  FileReplacement file = folder.begin_replacement("Mars.Cfg");
  file.write_line("new");
  // Until the commit, the old file is there as it was, beside the new one.
  EXPECT_EQ(file_bytes("MARS.CFG"), "old\r\n");
  EXPECT_EQ(entries().size(), 3u);
  EXPECT_EQ(file.temporary().parent_path(), dir_);
  file.commit();
  EXPECT_EQ(entries(), (std::vector<std::string>{"MARS.CFG", "other.txt"}));
  EXPECT_EQ(file_bytes("MARS.CFG"), "new\r\n");
}

TEST_F(SettingsFolderTest, AnAbandonedReplacementLeavesTheOldFile) {
  write_file("Mars.Cfg", "old\r\n");
  SettingsFolder folder(dir_);
  try {
    FileReplacement file = folder.begin_replacement("Mars.Cfg");
    file.write_line("half");
    throw ProgramError("Input past end");
  } catch (const ProgramError&) {
  }
  // Ctrl-C unwinds with ProgramEnd, which is no exception class.
  try {
    FileReplacement file = folder.begin_replacement("Mars.Cfg");
    throw ProgramEnd{130};
  } catch (const ProgramEnd&) {
  }
  EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_EQ(file_bytes("Mars.Cfg"), "old\r\n");
}

TEST_F(SettingsFolderTest, AMovedReplacementIsCommittedOnce) {
  SettingsFolder folder(dir_);
  FileReplacement first = folder.begin_replacement("Mars.Cfg");
  FileReplacement second(std::move(first));
  second.write_line("x");
  second.commit();
  EXPECT_EQ(entries(), std::vector<std::string>{"Mars.Cfg"});
  EXPECT_EQ(file_bytes("Mars.Cfg"), "x\r\n");
}

TEST_F(SettingsFolderTest, AFileThatCannotBeWrittenEndsWithTheNameOfTheFile) {
  const struct {
    const char* name;
    std::string directory_entry;  // a directory where the file should be
    std::string message;
  } cases[] = {
      {"a directory named as written", "Mars.Cfg",
       "Cannot write settings file Mars.Cfg: Is a directory"},
      {"a directory in another case", "MARS.CFG",
       "Cannot write settings file MARS.CFG: Is a directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::create_directory(dir_ / c.directory_entry);
    write_file(c.directory_entry + "/inside", "x");
    SettingsFolder folder(dir_);
    try {
      folder.begin_replacement("Mars.Cfg");
      ADD_FAILURE() << "no failure";
    } catch (const ProgramError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    EXPECT_EQ(entries(), std::vector<std::string>{c.directory_entry});
    EXPECT_EQ(file_bytes(c.directory_entry + "/inside"), "x");
    fs::remove_all(dir_ / c.directory_entry);
  }
}

TEST_F(SettingsFolderTest, AFolderThatCannotTakeFilesEndsWithTheNameOfTheFile) {
  // A folder below a plain file cannot exist, even for root.
  write_file("plain", "x");
  SettingsFolder folder(dir_ / "plain");
  try {
    folder.begin_replacement("Mars.Cfg");
    ADD_FAILURE() << "no failure";
  } catch (const ProgramError& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot write settings file Mars.Cfg: Not a directory");
  }
}

TEST_F(SettingsFolderTest, ASymbolicLinkIsReplacedNotFollowed) {
  write_file("elsewhere", "old\r\n");
  fs::create_symlink("elsewhere", dir_ / "Mars.Cfg");
  SettingsFolder folder(dir_);
  FileReplacement file = folder.begin_replacement("Mars.Cfg");
  file.write_line("new");
  file.commit();
  EXPECT_FALSE(fs::is_symlink(dir_ / "Mars.Cfg"));
  EXPECT_EQ(file_bytes("Mars.Cfg"), "new\r\n");
  EXPECT_EQ(file_bytes("elsewhere"), "old\r\n");
}

}  // namespace
}  // namespace mars
