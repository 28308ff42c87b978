#pragma once
// The reading rules of the settings file, over a stream of bytes read one at
// a time: the header line, then five text items. Only the bytes the rules
// reach are read, and no more than kMaxLineBytes for each of the six, so a
// huge file costs no more than a small one, and any byte value is harmless.
//
// The rules, as a sequential text file is read item by item:
//  - The header is every byte up to the first CR (13); an LF (10) right after
//    that CR is skipped. Blanks, commas and quotes stay in it, and so does a
//    lone LF (it is shown as it stands).
//  - An item starts where the previous read stopped. Leading spaces (32 only)
//    are skipped. The item then ends at the first comma or CR; the comma, or
//    the CR and an LF right after it, is consumed. A CR followed by anything
//    else ends the item alone.
//  - An LF that does not follow a CR is dropped wherever an item meets it, as
//    if it were not in the file: it ends nothing and starts nothing.
//  - Of an unquoted item, leading spaces and tabs and trailing spaces (not
//    tabs) are dropped.
//  - An item whose first byte after the spaces is a double quote holds the
//    bytes up to the next double quote, untrimmed; commas are part of it.
//    After the closing quote, spaces and then one comma or one line end are
//    skipped; any other byte begins the next item. A quoted item that meets a
//    CR before its closing quote ends at that line end (the CR and its LF are
//    consumed), so an unclosed quote costs one line, not the rest of the file.
//  - The byte 26 (Ctrl-Z) is the end of the file; nothing after it is read.
//  - The end of the file before the first byte of the header, or before the
//    first non-space byte of an item, is a failure. An item or the header may
//    end at the end of the file without a line end.
//  - At most kMaxItemLength bytes of the header or of an item are kept; the
//    rest, up to where it ends, is read and dropped. The kept bytes are
//    trimmed afterwards.
//  - Reading the header, or one item, takes at most kMaxLineBytes bytes of
//    the file, counted from where that read starts (skipped spaces and lone
//    LFs, the line end and the byte looked at past a CR included). A header
//    or an item that would need more is a failure, as if the file ended too
//    soon: no settings file written by the dialogue comes near it.

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/settings.hpp"

namespace mars {

// Longest header or item kept, in bytes: the longest line the keyboard's line
// input accepts.
inline constexpr std::size_t kMaxItemLength = 255;

// The most bytes one read of the header or of an item may take: the kept
// bytes and a few kilobytes of slack for blanks and dropped bytes.
inline constexpr std::size_t kMaxLineBytes = kMaxItemLength + 4096;

// A failure to read a file that could be opened (an I/O error). The settings
// dialogue treats it like a missing or short file.
class SettingsReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Bytes in order, one per call.
class ByteSource {
 public:
  static constexpr int kEnd = -1;
  virtual ~ByteSource() = default;
  // The next byte as 0..255, or kEnd once there are no more (and on every
  // call after that). May throw SettingsReadError.
  virtual int next() = 0;
};

// The bytes of a string, which must outlive the source.
class StringByteSource : public ByteSource {
 public:
  explicit StringByteSource(std::string_view bytes) : bytes_(bytes) {}
  int next() override;
  std::size_t bytes_read() const { return position_; }

 private:
  std::string_view bytes_;
  std::size_t position_ = 0;
};

// Applies the rules to a source. The header must be read first, then up to
// five items; each call reads only as far as its rule needs (one byte past a
// CR, to see whether an LF follows).
class SettingsReader {
 public:
  explicit SettingsReader(ByteSource& source) : source_(source) {}
  // The header line, or nullopt when the file ends before its first byte
  // or the line needs more than kMaxLineBytes.
  std::optional<std::string> read_line();
  // The next item, or nullopt when the file ends before its first non-space
  // byte or the item needs more than kMaxLineBytes.
  std::optional<std::string> read_item();

 private:
  std::optional<std::string> read_item_text();  // read_item before the length check
  void start_read() { taken_ = 0; }
  int next();               // the next byte, with Ctrl-Z as the end and lone LFs kept
  int next_in_item();       // the same with lone LFs dropped
  void skip_lf_after_cr();  // consumes an LF that follows a CR just read
  void push_back(int byte) { pending_ = byte; }

  ByteSource& source_;
  int pending_ = kNone;    // a byte read ahead and not yet used
  bool ended_ = false;     // the end (or a Ctrl-Z) has been seen
  bool too_long_ = false;  // a read needed more than kMaxLineBytes: the file fails
  std::size_t taken_ = 0;  // bytes taken from the source by the read under way
  static constexpr int kNone = -2;
};

// The header and the five item texts of a settings file, read by the rules
// above; the numbers of the result are left 0. nullopt when the file ends too
// soon or a line is too long to be one. Lines after the sixth are not read. May throw
// SettingsReadError. `on_header`, when given, receives the header as soon as it has been read,
// before the items (the dialogue shows it at once).
std::optional<Settings> read_settings(
    ByteSource& source, const std::function<void(const std::string& header)>& on_header = {});

}  // namespace mars
