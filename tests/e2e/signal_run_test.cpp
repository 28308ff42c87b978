// Whole runs ended by a signal: the temporary file of the settings dialogue
// is removed and the old file kept, through a pipe and in a terminal, and a
// huge settings file cannot keep the program from ending. Every wait is a
// bounded poll.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/whole_run.hpp"
#include "support/processes.hpp"
#include "support/tmux_session.hpp"

namespace mars::e2e {
namespace {

const std::string kFile = settings_file("57", "0", "15", "30", ".73");

// The program through pipes, its standard input kept open so that it waits
// for answers until the test ends it.
class PipedProgram {
 public:
  explicit PipedProgram(const ScratchFolder& folder) {
    int in[2];
    if (pipe(in) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(in[0], 0);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      close(in[0]);
      close(in[1]);
      if (chdir(folder.path().c_str()) != 0) _exit(101);
      execl(kBinary, kBinary, static_cast<char*>(nullptr));
      _exit(102);
    }
    close(in[0]);
    to_program_ = in[1];
  }
  ~PipedProgram() {
    if (to_program_ >= 0) close(to_program_);
    if (pid_ > 0 && !status_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  PipedProgram(const PipedProgram&) = delete;
  PipedProgram& operator=(const PipedProgram&) = delete;

  int pid() const { return pid_; }
  void type(const std::string& text) const {
    if (write(to_program_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
      ADD_FAILURE() << "cannot write to the program";
    }
  }
  // The exit status (128 + n when killed by signal n), nullopt when the
  // program does not end.
  std::optional<int> wait_for_exit() {
    for (int polls = 0; polls < 2000 && !status_; ++polls) {
      int status = 0;
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        killed_ = WIFSIGNALED(status);
      } else {
        usleep(5000);
      }
    }
    return status_;
  }
  bool killed() const { return killed_; }

 private:
  pid_t pid_ = -1;
  int to_program_ = -1;
  std::optional<int> status_;
  bool killed_ = false;
};

// Polls until the folder holds `count` entries.
bool wait_for_entries(const ScratchFolder& folder, std::size_t count) {
  for (int polls = 0; polls < 2000; ++polls) {
    if (folder.entries().size() == count) return true;
    usleep(5000);
  }
  return false;
}

// Killed while the dialogue waits for its answers, the program removes its
// temporary file and ends with 128 + the signal; the old file is untouched.
TEST(SignalDuringTheDialogue, ThroughPipesTheTemporaryFileIsRemoved) {
  for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(s));
    ScratchFolder folder;
    folder.write("Mars.Cfg", kFile);
    PipedProgram program(folder);
    ASSERT_GT(program.pid(), 0);
    program.type("\nn\n1\n2\n");  // continue, refuse the values, two answers
    ASSERT_TRUE(wait_for_entries(folder, 2)) << "no temporary file beside Mars.Cfg";
    ASSERT_EQ(kill(program.pid(), s), 0);
    EXPECT_EQ(program.wait_for_exit(), 128 + s);
    EXPECT_FALSE(program.killed()) << "ended by the signal's default action";
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"Mars.Cfg"});
    EXPECT_EQ(folder.read("Mars.Cfg"), kFile);
  }
}

class TerminalSignalRun : public testing::Test {
 protected:
  void SetUp() override {
    if (!TmuxSession::available()) GTEST_SKIP() << "tmux is not available";
  }
  // The program under a shell that prints its exit status and then waits.
  void start() {
    TmuxSession::Options options;
    options.directory = folder_.path().string();
    session_ = std::make_unique<TmuxSession>(
        std::vector<std::string>{"/bin/sh", "-c", "\"$0\"; echo \"[exit status $?]\"; read line",
                                 kBinary},
        options);
  }
  // The program's process id: the shell's child.
  int program_pid() const {
    const std::optional<int> shell = session_->command_pid();
    if (!shell) return 0;
    for (int polls = 0; polls < 2000; ++polls) {
      const std::vector<int> children = test::child_processes(*shell);
      if (!children.empty()) return children.front();
      usleep(5000);
    }
    return 0;
  }
  void expect_end(int status) {
    const std::string line = "[exit status " + std::to_string(status) + "]";
    ASSERT_TRUE(session_->wait_for_text(line)) << session_->last_screen();
    EXPECT_FALSE(session_->alternate_screen()) << "the terminal was not restored";
  }

  using TmuxSession = test::TmuxSession;
  ScratchFolder folder_;
  std::unique_ptr<TmuxSession> session_;
};

TEST_F(TerminalSignalRun, TheTemporaryFileIsRemoved) {
  for (const int s : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(s));
    for (const std::string& e : folder_.entries()) fs::remove_all(folder_.path() / e);
    folder_.write("Mars.Cfg", kFile);
    start();
    ASSERT_TRUE(session_->wait_for_text("DO YOU WANT TO CONTINUE (Y/N)?"))
        << session_->last_screen();
    session_->send_keys({"Enter"});
    ASSERT_TRUE(session_->wait_for_text("Run with these values (Y/n) ?"))
        << session_->last_screen();
    session_->type("n");
    session_->send_keys({"Enter"});
    ASSERT_TRUE(session_->wait_for_text("Enter difference in seconds ?"))
        << session_->last_screen();
    ASSERT_EQ(folder_.entries().size(), 2u) << "the temporary file is there";
    const int pid = program_pid();
    ASSERT_GT(pid, 0);
    const test::KilledAtScopeEnd guard(pid);
    ASSERT_EQ(kill(pid, s), 0);
    expect_end(128 + s);
    EXPECT_EQ(folder_.entries(), std::vector<std::string>{"Mars.Cfg"});
    EXPECT_EQ(folder_.read("Mars.Cfg"), kFile);
  }
}

// A sparse settings file of a terabyte without a line end: reading it can no
// longer keep the program busy (it counts as corrupt after a few kilobytes),
// and a signal sent as soon as the read starts ends the program, with the
// terminal restored, whether the read still runs or not.
TEST_F(TerminalSignalRun, AHugeSettingsFileCannotKeepTheProgramFromEnding) {
  for (const int s : {SIGTERM, SIGHUP}) {
    SCOPED_TRACE(strsignal(s));
    for (const std::string& e : folder_.entries()) fs::remove_all(folder_.path() / e);
    folder_.write("Mars.Cfg", "");
    fs::resize_file(folder_.path() / "Mars.Cfg", std::uintmax_t{1} << 40);
    start();
    ASSERT_TRUE(session_->wait_for_text("DO YOU WANT TO CONTINUE (Y/N)?"))
        << session_->last_screen();
    const int pid = program_pid();
    ASSERT_GT(pid, 0);
    const test::KilledAtScopeEnd guard(pid);
    session_->send_keys({"Enter"});
    ASSERT_EQ(kill(pid, s), 0);
    expect_end(128 + s);
    EXPECT_EQ(fs::file_size(folder_.path() / "Mars.Cfg"), std::uintmax_t{1} << 40);
  }
}

// The same file through pipes: not found, or corrupt, at once.
TEST(HugeSettingsFile, CountsAsCorrupt) {
  ScratchFolder folder;
  folder.write("Mars.Cfg", "");
  fs::resize_file(folder.path() / "Mars.Cfg", std::uintmax_t{1} << 40);
  PipedProgram program(folder);
  ASSERT_GT(program.pid(), 0);
  const test::KilledAtScopeEnd guard(program.pid());
  program.type("\n");
  // The dialogue begins: its temporary file appears beside the huge file.
  EXPECT_TRUE(wait_for_entries(folder, 2)) << "the program never got past the read";
}

}  // namespace
}  // namespace mars::e2e
