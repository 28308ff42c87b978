#include "cli/errors.hpp"

#include <unistd.h>

namespace mars::cli {

UsageError::UsageError(std::string_view option, std::string_view value, std::string_view reason)
    : std::runtime_error(std::string(option) + " '" + std::string(value) +
                         "': " + std::string(reason)) {}

std::string error_line(std::string_view program, std::string_view message) {
  std::string line(program);
  line += ": ";
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    if (c == '\n' || c == '\r') {
      // Trailing line ends are dropped, inner ones joined.
      std::size_t j = i;
      while (j < message.size() && (message[j] == '\n' || message[j] == '\r')) ++j;
      if (j < message.size()) line += "; ";
      i = j - 1;
    } else {
      line += c;
    }
  }
  line += '\n';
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
