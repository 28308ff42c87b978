/*
 * Reads a header line and five text items out of a byte stream in two layers. The lower one hands
 * out single bytes and applies the byte budget, the end mark and a one-byte pushback; the upper
 * one decides only where each text starts and stops. The pushed-back byte and the end flags carry
 * over from one read to the next, so header and items must come from the same reader, in file
 * order.
 */
#include "config/settings_reader.hpp"

#include <array>

namespace mars {
namespace {

constexpr int kCr = 13;
constexpr int kLf = 10;
constexpr int kEndOfFileMark = 26;  // Ctrl-Z
constexpr int kQuote = '"';

// Adds `byte` unless `text` is already as long as a kept item may be.
void keep(std::string& text, int byte) {
  // Excess bytes are dropped silently while the caller reads on, so the next item still starts at
  // the right place.
  if (text.size() < kMaxItemLength) text.push_back(static_cast<char>(byte));
}

// Leading spaces and tabs, and trailing spaces, of an unquoted item.
std::string trim_unquoted(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return {};
  // Tabs count as blanks only in front: from tab, 5, space, tab, space it keeps 5, space, tab.
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace

int StringByteSource::next() {
  if (position_ >= bytes_.size()) return kEnd;
  // Without the unsigned cast, byte 255 could become -1 where char is signed and pass for kEnd.
  return static_cast<unsigned char>(bytes_[position_++]);
}

int SettingsReader::next() {
  // A pushed-back byte was charged to the read that fetched it, so it costs this one nothing.
  if (pending_ != kNone) {
    const int byte = pending_;
    pending_ = kNone;
    return byte;
  }
  if (ended_) return ByteSource::kEnd;
  // The limit is 255 + 4096 = 4351. A header of 4350 bytes and its CR uses it all, so the look for
  // an LF then fails the read.
  if (taken_ == kMaxLineBytes) {
    // Asked for one byte more than a line may take: the file fails here,
    // without that byte being read.
    too_long_ = true;
    ended_ = true;
    return ByteSource::kEnd;
  }
  ++taken_;
  const int byte = source_.next();
  if (byte == ByteSource::kEnd || byte == kEndOfFileMark) {
    ended_ = true;
    return ByteSource::kEnd;
  }
  return byte;
}

int SettingsReader::next_in_item() {
  int byte = next();
  while (byte == kLf) byte = next();
  return byte;
}

void SettingsReader::skip_lf_after_cr() {
  const int byte = next();
  if (byte != kLf && byte != ByteSource::kEnd) push_back(byte);
}

std::optional<std::string> SettingsReader::read_line() {
  start_read();
  int byte = next();
  if (byte == ByteSource::kEnd) return std::nullopt;
  std::string line;
  while (byte != ByteSource::kEnd && byte != kCr) {
    keep(line, byte);
    byte = next();
  }
  if (byte == kCr) skip_lf_after_cr();
  // Tested after the LF lookahead, which can hit the limit too.
  if (too_long_) return std::nullopt;
  return line;
}

std::optional<std::string> SettingsReader::read_item() {
  std::optional<std::string> item = read_item_text();
  if (too_long_) return std::nullopt;
  return item;
}

std::optional<std::string> SettingsReader::read_item_text() {
  start_read();
  int byte = next_in_item();
  while (byte == ' ') byte = next_in_item();
  // Only the end fails here: a comma or CR as first byte gives an empty item.
  if (byte == ByteSource::kEnd) return std::nullopt;

  std::string item;
  if (byte == kQuote) {
    byte = next_in_item();
    while (byte != ByteSource::kEnd && byte != kQuote && byte != kCr) {
      keep(item, byte);
      byte = next_in_item();
    }
    if (byte == kQuote) {
      // Spaces, then one separator; anything else starts the next item.
      byte = next_in_item();
      while (byte == ' ') byte = next_in_item();
      if (byte == kCr) {
        skip_lf_after_cr();
      } else if (byte != ',' && byte != ByteSource::kEnd) {
        // For "12" 34 with the quotes typed, the 3 is put back and the next item reads 34.
        push_back(byte);
      }
    } else if (byte == kCr) {
      skip_lf_after_cr();  // an unclosed quote ends with its line
    }
    return item;
  }

  while (byte != ByteSource::kEnd && byte != ',' && byte != kCr) {
    keep(item, byte);
    byte = next_in_item();
  }
  if (byte == kCr) skip_lf_after_cr();
  return trim_unquoted(item);
}

std::optional<Settings> read_settings(
    ByteSource& source, const std::function<void(const std::string& header)>& on_header) {
  SettingsReader reader(source);
  Settings settings;
  std::optional<std::string> header = reader.read_line();
  if (!header) return std::nullopt;
  settings.header_line = std::move(*header);
  if (on_header) on_header(settings.header_line);
  // The order of these pointers is the order of the items in the file.
  const std::array<std::string*, 5> items = {
      &settings.et_minus_ut_text,    &settings.time_zone_text,  &settings.latitude_step_text,
      &settings.longitude_step_text, &settings.flattening_text,
  };
  for (std::string* field : items) {
    std::optional<std::string> item = reader.read_item();
    // One missing item discards the whole result, though on_header has already run.
    if (!item) return std::nullopt;
    *field = std::move(*item);
  }
  return settings;
}

}  // namespace mars
