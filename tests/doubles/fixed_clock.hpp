#pragma once
// A clock for tests: fixed date and time texts.

#include <string>
#include <utility>

#include "time/clock.hpp"

namespace mars {

// Returns the texts it was given, however many times it is asked, and counts
// the questions, so a test can check that each was read once.
class FixedClock : public Clock {
 public:
  FixedClock(std::string date_text, std::string time_text)
      : date_(std::move(date_text)), time_(std::move(time_text)) {}
  std::string date_text() override {
    ++date_reads_;
    return date_;
  }
  std::string time_text() override {
    ++time_reads_;
    return time_;
  }
  int date_reads() const { return date_reads_; }
  int time_reads() const { return time_reads_; }

 private:
  std::string date_;
  std::string time_;
  int date_reads_ = 0;
  int time_reads_ = 0;
};

}  // namespace mars
