#pragma once
// Runs a program to its end with given standard input and collects what it
// wrote, for end-to-end tests of the real binaries.

#include <string>
#include <string_view>
#include <vector>

namespace mars::test {

struct ProcessResult {
  int exit_status = -1;  // 0..255 from exit(), or 128 + signal when killed
  std::string out;       // everything written to standard output
  std::string err;       // everything written to standard error
};

struct ProcessOptions {
  // Changes to the environment the child inherits: "NAME=VALUE" sets,
  // "NAME" alone removes.
  std::vector<std::string> environment;
  // The child's working directory; empty keeps the current one.
  std::string directory;
};

// Starts argv[0] (a path, or a name looked up in PATH) with `argv`, writes
// `input` to its standard input and closes it, and waits for the end.
// Standard input, output and error are pipes, never a terminal.
ProcessResult run_process(const std::vector<std::string>& argv, std::string_view input,
                          const ProcessOptions& options = {});

}  // namespace mars::test
