// The reading rules of the settings file, over byte strings.
#include "config/settings_reader.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

namespace mars {
namespace {

using namespace std::string_literals;

using Fields = std::array<std::string, 6>;  // header, then the five items

std::optional<Fields> read_fields(const std::string& bytes) {
  StringByteSource source(bytes);
  const std::optional<Settings> s = read_settings(source);
  if (!s) return std::nullopt;
  return Fields{s->header_line,        s->et_minus_ut_text,    s->time_zone_text,
                s->latitude_step_text, s->longitude_step_text, s->flattening_text};
}

const std::string kHeader = "Configuration file for Mars Ephemeris";

// How each awkward file reads. "fails" means the file counts as missing or
// corrupt. Items after a quote, a comma or a lone LF shift, as the rules say.
//
// | input                          | reading                                      |
// |--------------------------------|----------------------------------------------|
// | item "a,b" in quotes           | one item a,b: the comma is inside the quotes |
// | "5"   ,6                       | 5, then 6: spaces and one comma skipped      |
// | "5"x                           | 5, then x begins the next item               |
// | "abc  (no closing quote) CR LF | abc: the line end closes the item            |
// | TAB "5"                        | "5" with its quotes: only spaces come before |
// |                                | the quote test, the tab is trimmed after     |
// | 5 CR CR LF                     | 5, then an empty item                        |
// | .57 LF 5 CR LF                 | .575: a lone LF is not in the file for items |
// | A LF B CR LF (header)          | header A LF B: the header keeps every byte   |
// | 300 x then ,5                  | 255 x, then 5: the rest of a long item is    |
// |                                | read and dropped, not moved to the next item |
const struct {
  const char* name;
  std::string bytes;
  std::optional<Fields> expected;
} kCases[] = {
    {"file as the dialogue writes it", kHeader + "\r\n.57\r\n5\r\n15\r\n15\r\n.73\r\n",
     Fields{kHeader, ".57", "5", "15", "15", ".73"}},
    {"last item ends at the end of the file", "H\r\n.57\r\n5\r\n15\r\n15\r\n.73",
     Fields{"H", ".57", "5", "15", "15", ".73"}},
    {"lines after the sixth are not read", "H\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n",
     Fields{"H", "1", "2", "3", "4", "5"}},
    {"blanks around an item", "H\r\n  .57  \r\n \t5\r\n\t 15\t\r\n15 \t \r\n .73\r\n",
     Fields{"H", ".57", "5", "15\t", "15 \t", ".73"}},
    {"a comma splits a line and the later items shift", "H\r\n57,5\r\n15\r\n15\r\n.73\r\n.41\r\n",
     Fields{"H", "57", "5", "15", "15", ".73"}},
    {"an item starting with a comma is empty", "H\r\n,5\r\n15\r\n15\r\n.73\r\n",
     Fields{"H", "", "5", "15", "15", ".73"}},
    {"header keeps blanks, commas and quotes", " \"A\", B \r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{" \"A\", B ", "1", "2", "3", "4", "5"}},
    {"empty header line", "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", Fields{"", "1", "2", "3", "4", "5"}},
    {"quoted item holds its comma", "H\r\n\"a,b\",c\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "a,b", "c", "3", "4", "5"}},
    {"quoted item keeps its inner blanks", "H\r\n  \"  5  \"\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "  5  ", "2", "3", "4", "5"}},
    {"spaces and one comma after the closing quote", "H\r\n\"5\"   ,6\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "5", "6", "3", "4", "5"}},
    {"spaces and one line end after the closing quote", "H\r\n\"5\"  \r\n6\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "5", "6", "3", "4", "5"}},
    {"any other byte after the closing quote begins the next item",
     "H\r\n\"5\"x\r\n3\r\n4\r\n5\r\n", Fields{"H", "5", "x", "3", "4", "5"}},
    {"only one comma is skipped after the closing quote", "H\r\n\"5\",,6\r\n3\r\n4\r\n",
     Fields{"H", "5", "", "6", "3", "4"}},
    {"empty quotes", "H\r\n\"\"\r\n2\r\n3\r\n4\r\n5\r\n", Fields{"H", "", "2", "3", "4", "5"}},
    {"an unclosed quote ends at its line end", "H\r\n\"abc\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "abc", "2", "3", "4", "5"}},
    {"an unclosed quote may end at the end of the file", "H\r\n1\r\n2\r\n3\r\n4\r\n\"5, 6",
     Fields{"H", "1", "2", "3", "4", "5, 6"}},
    {"a quote after a tab is an ordinary byte", "H\r\n\t\"5\"\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "\"5\"", "2", "3", "4", "5"}},
    {"a quote inside an unquoted item is an ordinary byte", "H\r\n5\"x\" \r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "5\"x\"", "2", "3", "4", "5"}},
    {"a lone LF inside an item is dropped and ends nothing",
     "H\r\n.57\n5\r\n15\r\n15\r\n.73\r\n.41\r\n", Fields{"H", ".575", "15", "15", ".73", ".41"}},
    {"a lone LF before a quote does not hide the quote", "H\r\n \n\"5\"\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"H", "5", "2", "3", "4", "5"}},
    {"a lone LF after a line end is dropped", "H\r\n1\r\n\n2\r\n3\r\n4\r\n5\n",
     Fields{"H", "1", "2", "3", "4", "5"}},
    {"a lone LF stays in the header", "A\nB\r\n1\r\n2\r\n3\r\n4\r\n5\r\n",
     Fields{"A\nB", "1", "2", "3", "4", "5"}},
    {"CR alone ends lines too", "H\r.57\r5\r15\r15\r.73\r",
     Fields{"H", ".57", "5", "15", "15", ".73"}},
    {"CR CR LF: the second CR ends an empty item", "H\r\n5\r\r\n15\r\n15\r\n.73\r\n",
     Fields{"H", "5", "", "15", "15", ".73"}},
    {"empty lines and lines of blanks give empty items", "H\r\n\r\n   \r\n15\r\n15\r\n\r\n",
     Fields{"H", "", "", "15", "15", ""}},
    {"Ctrl-Z ends the file, what follows is not read",
     "H\r\n1\r\n2\r\n3\r\n4\r\n5\x1a"
     "6\r\n",
     Fields{"H", "1", "2", "3", "4", "5"}},
    {"binary bytes are kept as they are",
     "\x00\xff\x1b[2J\r\n\x00,\xff\x7f\r\n\x01\r\n\x02\r\n\r\n"s,
     Fields{"\x00\xff\x1b[2J"s, "\x00"s, "\xff\x7f", "\x01", "\x02", ""}},
    {"letters where a number belongs are read as they are",
     "H\r\n.57\r\nEST\r\n15\r\n15\r\n.73\r\n", Fields{"H", ".57", "EST", "15", "15", ".73"}},

    {"empty file fails", "", std::nullopt},
    {"Ctrl-Z as the first byte fails", "\x1aH\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", std::nullopt},
    {"header only fails", "H\r\n", std::nullopt},
    {"five lines only: the flattening is missing", "H\r\n.57\r\n5\r\n15\r\n15\r\n", std::nullopt},
    {"the last item only blanks before the end fails", "H\r\n1\r\n2\r\n3\r\n4\r\n   ",
     std::nullopt},
    {"the last item only a lone LF before the end fails", "H\r\n1\r\n2\r\n3\r\n4\r\n \n ",
     std::nullopt},
    {"Ctrl-Z before the last item fails",
     "H\r\n1\r\n2\r\n3\r\n4\r\n\x1a"
     "5\r\n",
     std::nullopt},
    {"LF line ends leave no CR: everything is the header", "H\n1\n2\n3\n4\n5\n", std::nullopt},
    {"commas make five items of fewer lines, and one too few fails", "H\r\n1,2\r\n3,4\r\n",
     std::nullopt},
};

TEST(SettingsReader, ReadsEveryCaseByTheRules) {
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::optional<Fields> got = read_fields(c.bytes);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
      for (std::size_t i = 0; i < got->size(); ++i) {
        EXPECT_EQ((*got)[i], (*c.expected)[i]) << "field " << i;
      }
    }
  }
}

TEST(SettingsReader, KeepsAtMostTheLongestLineAndDropsTheRestOfIt) {
  const std::string long_text(300, 'x');
  const std::string kept(kMaxItemLength, 'x');
  const struct {
    const char* name;
    std::string bytes;
    Fields expected;
  } cases[] = {
      {"long header", long_text + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", {kept, "1", "2", "3", "4", "5"}},
      {"long item up to a comma",
       "H\r\n" + long_text + ",2\r\n3\r\n4\r\n5\r\n6",
       {"H", kept, "2", "3", "4", "5"}},
      {"long quoted item",
       "H\r\n\"" + long_text + "\",2\r\n3\r\n4\r\n5\r\n",
       {"H", kept, "2", "3", "4", "5"}},
      // Trimming applies to the bytes kept: a value followed by many blanks
      // still reads as the value.
      {"value followed by many blanks",
       "H\r\n5" + std::string(400, ' ') + "\r\n2\r\n3\r\n4\r\n5\r\n",
       {"H", "5", "2", "3", "4", "5"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<Fields> got = read_fields(c.bytes);
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.expected);
  }
}

// An endless source: a given beginning, then the byte `fill` for ever (up to
// `limit` bytes in all), counting what is asked of it.
class GeneratedSource : public ByteSource {
 public:
  GeneratedSource(std::string beginning, char fill, std::size_t limit)
      : beginning_(std::move(beginning)), fill_(fill), limit_(limit) {}
  int next() override {
    if (read_ >= limit_) return kEnd;
    const std::size_t i = read_++;
    return static_cast<unsigned char>(i < beginning_.size() ? beginning_[i] : fill_);
  }
  std::size_t bytes_read() const { return read_; }

 private:
  std::string beginning_;
  char fill_;
  std::size_t limit_;
  std::size_t read_ = 0;
};

TEST(SettingsReader, ReadsNoFurtherThanTheSixthLine) {
  constexpr std::size_t kHuge = 50'000'000;
  const struct {
    const char* name;
    std::string beginning;
    std::size_t expected_read;  // the sixth line, and one byte after a lone CR
  } cases[] = {
      {"CR LF line ends", "H\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", 18},
      {"the last line ends in CR alone: one byte more to look for its LF",
       "H\r\n1\r\n2\r\n3\r\n4\r\n5\r", 18},
      {"the last item ends at a comma", "H\r\n1,2,3,4,5,", 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedSource source(c.beginning, 'x', kHuge);
    const std::optional<Settings> s = read_settings(source);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->flattening_text, "5");
    EXPECT_EQ(source.bytes_read(), c.expected_read);
  }
}

TEST(SettingsReader, ALineMayTakeAFewKilobytesAndNoMore) {
  // A line longer than the kept bytes is read through to its end, but only
  // up to kMaxLineBytes (its line end included): a file whose header or item
  // needs more fails, and the reader stops there instead of reading a huge
  // file to its end.
  constexpr std::size_t kHuge = 50'000'000;
  const std::string items = "H\r\n1\r\n2\r\n3\r\n4\r\n";
  const std::string at_limit(kMaxLineBytes - 2, '7');  // with CR LF, just within
  const std::string seven(kMaxItemLength, '7');
  const struct {
    const char* name;
    std::string beginning;
    char fill;                        // after the beginning, up to kHuge bytes
    std::optional<std::string> last;  // the flattening read; nullopt: the file fails
    std::size_t bytes_read;
  } cases[] = {
      {"the last item at the limit", items + at_limit + "\r\n", 'x', seven,
       items.size() + kMaxLineBytes},
      {"the last item one byte over", items + at_limit + "7\r\n", 'x', std::nullopt,
       items.size() + kMaxLineBytes},
      {"a huge last item", items, '7', std::nullopt, items.size() + kMaxLineBytes},
      {"leading spaces count", items, ' ', std::nullopt, items.size() + kMaxLineBytes},
      {"lone LFs count", items, '\n', std::nullopt, items.size() + kMaxLineBytes},
      {"a huge header (a sparse file of zero bytes)", "", '\0', std::nullopt, kMaxLineBytes},
      {"a header at the limit",
       std::string(kMaxLineBytes - 2, 'H') + "\r\n1\r\n2\r\n3\r\n4\r\n5\r\n", 'x', "5",
       kMaxLineBytes + 15},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GeneratedSource source(c.beginning, c.fill, kHuge);
    const std::optional<Settings> s = read_settings(source);
    ASSERT_EQ(s.has_value(), c.last.has_value());
    if (s) {
      EXPECT_EQ(s->flattening_text, *c.last);
    }
    EXPECT_EQ(source.bytes_read(), c.bytes_read);
  }
}

TEST(SettingsReader, TheEndStaysTheEndAfterCtrlZ) {
  // The bytes after a Ctrl-Z are never asked for.
  const std::string bytes =
      "H\r\n1\x1a"
      "2\r\n3\r\n";
  StringByteSource source(bytes);
  SettingsReader reader(source);
  ASSERT_EQ(reader.read_line(), "H");
  ASSERT_EQ(reader.read_item(), "1");
  EXPECT_EQ(reader.read_item(), std::nullopt);
  EXPECT_EQ(reader.read_item(), std::nullopt);
  EXPECT_EQ(source.bytes_read(), 5u);
}

}  // namespace
}  // namespace mars
