#include "time/clock.hpp"

#include <cstdio>
#include <ctime>

#include "base/program_error.hpp"

namespace mars {
namespace {

std::tm local_now() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    throw ProgramError("System clock unavailable");
  }
  return local;
}

}  // namespace

std::string SystemClock::date_text() {
  const std::tm t = local_now();
  // tm_year counts from 1900; a year past 9999 keeps all its digits.
  char text[32];
  std::snprintf(text, sizeof text, "%02d-%02d-%04ld", t.tm_mon + 1, t.tm_mday,
                static_cast<long>(t.tm_year) + 1900L);
  return text;
}

std::string SystemClock::time_text() {
  const std::tm t = local_now();
  char text[16];
  // A leap second shows as 60.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.tm_hour, t.tm_min, t.tm_sec);
  return text;
}

}  // namespace mars
