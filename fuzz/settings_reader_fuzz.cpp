// Arbitrary bytes as the settings file, read by the settings reader.
//
// Besides running clean under the sanitizers, every input must satisfy:
//  - the header is the bytes before the first CR or Ctrl-Z, at most
//    kMaxItemLength of them; the file fails when it has no first byte;
//  - no item holds a CR, an LF or a Ctrl-Z, none is longer than
//    kMaxItemLength, and an item that could only come from quotes (a comma
//    in it, a leading blank or a trailing space) holds no quote;
//  - only the bytes handed out are looked at: the file cut right after them
//    reads the same; there are never more than six lines' worth of them, and
//    a header without a CR or Ctrl-Z in its first kMaxLineBytes fails;
//  - a file read through a descriptor in blocks reads the same, byte count
//    included;
//  - a read error at any byte is reported as SettingsReadError exactly when
//    the reader asks for that byte, and the result is the same otherwise.

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "config/settings_file.hpp"
#include "config/settings_reader.hpp"

namespace {

using mars::ByteSource;
using mars::Settings;

void check(bool condition) {
  if (!condition) std::abort();
}

bool same(const std::optional<Settings>& a, const std::optional<Settings>& b) {
  if (a.has_value() != b.has_value()) return false;
  if (!a) return true;
  return a->header_line == b->header_line && a->et_minus_ut_text == b->et_minus_ut_text &&
         a->time_zone_text == b->time_zone_text && a->latitude_step_text == b->latitude_step_text &&
         a->longitude_step_text == b->longitude_step_text &&
         a->flattening_text == b->flattening_text;
}

// Hands out the bytes of `bytes` and counts every call, those that return
// the end included; throws a read error at call number `fail_at` (0-based).
class CountingSource : public ByteSource {
 public:
  CountingSource(std::string_view bytes, std::size_t fail_at) : bytes_(bytes), fail_at_(fail_at) {}
  int next() override {
    const std::size_t call = calls_++;
    if (call == fail_at_) throw mars::SettingsReadError("read error");
    if (call >= bytes_.size()) return kEnd;
    return static_cast<unsigned char>(bytes_[call]);
  }
  std::size_t calls() const { return calls_; }

 private:
  std::string_view bytes_;
  std::size_t fail_at_;
  std::size_t calls_ = 0;
};

void check_item(const std::string& item) {
  check(item.size() <= mars::kMaxItemLength);
  check(item.find_first_of(std::string_view("\r\n\x1a", 3)) == std::string::npos);
  const bool quoted_only =
      item.find(',') != std::string::npos ||
      (!item.empty() && (item.front() == ' ' || item.front() == '\t' || item.back() == ' '));
  if (quoted_only) check(item.find('"') == std::string::npos);
}

std::optional<Settings> read_through_descriptor(std::string_view bytes, std::size_t& bytes_read) {
  const int fd = memfd_create("settings", 0);
  if (fd < 0) std::abort();
  std::size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
    if (n <= 0) std::abort();
    written += static_cast<std::size_t>(n);
  }
  if (lseek(fd, 0, SEEK_SET) != 0) std::abort();
  mars::FileByteSource source(fd, "Mars.Cfg");  // owns and closes fd
  std::optional<Settings> settings = mars::read_settings(source);
  bytes_read = source.bytes_read();
  return settings;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  mars::StringByteSource source(bytes);
  const std::optional<Settings> settings = mars::read_settings(source);
  const std::size_t used = source.bytes_read();
  check(used <= size);
  check(used <= 6 * mars::kMaxLineBytes);

  // The header, worked out apart.
  if (size == 0 || bytes[0] == '\x1a') {
    check(!settings);
  } else if (bytes.substr(0, mars::kMaxLineBytes).find_first_of(std::string_view("\r\x1a", 2)) ==
                 std::string_view::npos &&
             size >= mars::kMaxLineBytes) {
    check(!settings);
  } else if (settings) {
    const std::size_t end = bytes.find_first_of(std::string_view("\r\x1a", 2));
    const std::string_view line = bytes.substr(0, end);
    check(settings->header_line == line.substr(0, mars::kMaxItemLength));
  }
  if (settings) {
    check(settings->header_line.find('\r') == std::string::npos);
    for (const std::string* item :
         {&settings->et_minus_ut_text, &settings->time_zone_text, &settings->latitude_step_text,
          &settings->longitude_step_text, &settings->flattening_text}) {
      check_item(*item);
    }
  }

  // Nothing past the bytes handed out matters.
  if (used < size) {
    mars::StringByteSource cut(bytes.substr(0, used));
    check(same(mars::read_settings(cut), settings));
    check(cut.bytes_read() == used);
  }

  // The same file through a descriptor, read in blocks.
  std::size_t file_used = 0;
  check(same(read_through_descriptor(bytes, file_used), settings));
  check(file_used == used);

  // A read error at one call, chosen by the input, among those the reader
  // makes and one past them.
  CountingSource counting(bytes, static_cast<std::size_t>(-1));
  (void)mars::read_settings(counting);
  const std::size_t calls = counting.calls();
  const std::size_t fail_at = size == 0 ? 0 : (data[size - 1] * 131u + size) % (calls + 1);
  CountingSource failing(bytes, fail_at);
  bool threw = false;
  std::optional<Settings> after_error;
  try {
    after_error = mars::read_settings(failing);
  } catch (const mars::SettingsReadError&) {
    threw = true;
  }
  check(threw == (fail_at < calls));
  if (!threw) check(same(after_error, settings));
  return 0;
}
