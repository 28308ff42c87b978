#include "cli/errors.hpp"

#include <unistd.h>

namespace mars::cli {

UsageError::UsageError(std::string_view option, std::string_view value, std::string_view reason)
    : std::runtime_error(std::string(option) + " '" + std::string(value) +
                         "': " + std::string(reason)) {}

std::string error_line(std::string_view program, std::string_view message) {
  // Trailing line ends dropped, inner runs of them joined by "; ".
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
    message.remove_suffix(1);
  }
  std::string line;
  line.reserve(program.size() + message.size() + 16);
  line.append(program);
  line.append(": ");
  bool in_break = false;
  for (const char c : message) {
    if (c == '\n' || c == '\r') {
      in_break = true;
      continue;
    }
    if (in_break) line.append("; ");
    in_break = false;
    line.push_back(c);
  }
  line.push_back('\n');
  return line;
}

namespace {

int report(std::string_view program, std::string_view message, int status) {
  const std::string line = error_line(program, message);
  // One write, so the line is not interleaved; a failure to report is ignored.
  [[maybe_unused]] const ssize_t written = ::write(2, line.data(), line.size());
  return status;
}

}  // namespace

int run_tool(std::string_view program, const std::function<int()>& body) {
  try {
    return body();
  } catch (const UsageError& e) {
    return report(program, e.what(), kStatusUsage);
  } catch (const OutputError& e) {
    return report(program, e.what(), kStatusOutputFailure);
  } catch (const BrokenPipe&) {
    return kStatusBrokenPipe;
  } catch (const std::exception& e) {
    return report(program, e.what(), kStatusOutputFailure);
  }
}

}  // namespace mars::cli
