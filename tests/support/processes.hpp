#pragma once
// Looking at other processes through /proc, for tests that signal a program
// started under a shell or a terminal emulator.

#include <dirent.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace mars::test {

// The state letter and parent of a process from /proc/<pid>/stat ("R"
// running, "S" sleeping...), or nullopt once it is gone.
struct ProcessStatus {
  char state = '?';
  int parent = 0;
};

inline std::optional<ProcessStatus> process_status(int pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(stat, text)) return std::nullopt;
  // "pid (name) state ppid ...": the name may hold blanks and parentheses.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos || close + 4 > text.size()) return std::nullopt;
  ProcessStatus status;
  status.state = text[close + 2];
  status.parent = std::atoi(text.c_str() + close + 4);
  return status;
}

// The processes whose parent is `parent`.
inline std::vector<int> child_processes(int parent) {
  std::vector<int> children;
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return children;
  while (const dirent* entry = readdir(proc)) {
    const int pid = std::atoi(entry->d_name);
    if (pid <= 0) continue;
    const std::optional<ProcessStatus> status = process_status(pid);
    if (status && status->parent == parent) children.push_back(pid);
  }
  closedir(proc);
  return children;
}

// Kills a process with SIGKILL when the scope ends, should it still run (a
// program that failed to end on its own would otherwise outlive the test).
class KilledAtScopeEnd {
 public:
  explicit KilledAtScopeEnd(int pid) : pid_(pid) {}
  ~KilledAtScopeEnd() {
    if (pid_ > 0 && process_status(pid_)) kill(pid_, SIGKILL);
  }
  KilledAtScopeEnd(const KilledAtScopeEnd&) = delete;
  KilledAtScopeEnd& operator=(const KilledAtScopeEnd&) = delete;

 private:
  int pid_;
};

}  // namespace mars::test
