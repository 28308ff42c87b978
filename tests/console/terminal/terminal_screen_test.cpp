// What the terminal front end sends for a frame, painted into a file in
// memory: the glyphs of control bytes instead of the bytes, colours only
// where asked, ASCII only without UTF-8, and a repaint of every cell.

#include "console/terminal/terminal_screen.hpp"

#include <sys/mman.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "base/program_error.hpp"
#include "console/screen_frame.hpp"
#include "console/screen_model.hpp"

namespace mars {
namespace {

// A TerminalScreen of type xterm-256color over a memory file; keys come from
// /dev/null.
class PaintedBytes : public ::testing::Test {
 protected:
  void SetUp() override {
    // A null second argument only queries the locale. The answer is copied into a string because a
    // later setlocale call may overwrite the buffer it points to.
    const char* old = std::setlocale(LC_CTYPE, nullptr);
    saved_locale_ = old != nullptr ? old : "C";
    ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
    fd_ = memfd_create("frame", 0);
    ASSERT_GE(fd_, 0);
    // From here the stream owns the descriptor, so fclose on out_ closes fd_ as well and it must
    // not be closed separately.
    out_ = fdopen(fd_, "w");
    in_ = std::fopen("/dev/null", "r");
    ASSERT_NE(out_, nullptr);
    ASSERT_NE(in_, nullptr);
  }

  // The screen goes first because it was built on both streams. The null checks matter because
  // TearDown runs even when an assertion in SetUp has failed.
  void TearDown() override {
    screen_.reset();
    if (out_ != nullptr) std::fclose(out_);
    if (in_ != nullptr) std::fclose(in_);
    std::setlocale(LC_CTYPE, saved_locale_.c_str());
  }

  void open(GlyphSet glyphs) {
    screen_ = std::make_unique<TerminalScreen>("xterm-256color", out_, in_, glyphs, 0);
    taken();  // what starting curses sent
  }

  // Everything sent since the last call.
  std::string taken() {
    // The flush moves bytes still buffered in the stream to the descriptor. Only then does the
    // file offset equal the number of bytes sent, since each call leaves the file empty and the
    // offset at 0.
    std::fflush(out_);
    const off_t end = lseek(fd_, 0, SEEK_CUR);
    std::string bytes(static_cast<std::size_t>(end), '\0');
    if (end > 0) {
      EXPECT_EQ(pread(fd_, bytes.data(), bytes.size(), 0), end);
    }
    EXPECT_EQ(ftruncate(fd_, 0), 0);
    // Truncating does not move the offset. Without this seek the next write would land at the old
    // position, leaving a run of zero bytes before it and making the next length too large.
    lseek(fd_, 0, SEEK_SET);
    return bytes;
  }

  std::unique_ptr<TerminalScreen> screen_;
  std::string saved_locale_;
  int fd_ = -1;
  std::FILE* out_ = nullptr;
  std::FILE* in_ = nullptr;
};

TEST_F(PaintedBytes, TheMetaKeyModeOfTheTerminalIsLeftAlone) {
  // Switching it on (smm) without ever switching it back would change what
  // Alt keys send in the shell after the program.
  screen_ = std::make_unique<TerminalScreen>("xterm-256color", out_, in_, GlyphSet::unicode, 0);
  // The screen is destroyed before the bytes are taken, so the check covers what is sent at the
  // end as well as at the start. That is also why this test does not use open(), which discards
  // the start.
  screen_.reset();
  const std::string sent = taken();
  // Finding the alternate screen sequence proves that output was captured; on an empty string the
  // two absence checks below would pass for nothing.
  EXPECT_NE(sent.find("\x1b[?1049h"), std::string::npos) << "curses did start";
  EXPECT_EQ(sent.find("\x1b[?1034h"), std::string::npos);
  EXPECT_EQ(sent.find("\x1b[?1034l"), std::string::npos);
}

TEST_F(PaintedBytes, ControlBytesOfATextArriveAsGlyphs) {
  open(GlyphSet::unicode);
  ScreenModel s;
  // The literal is split after \x9b because a hex escape takes every hex digit that follows, and
  // the 6 would become part of it. Byte 0x9B is the one-byte form of ESC [, so it has to be
  // replaced just like 0x1B.
  s.print_text(
      "\x1b]2;pwned\x07\x1b[5i\x9b"
      "6n");
  screen_->paint(render_frame(s, GlyphSet::unicode), true, 2, 1);
  const std::string bytes = taken();
  EXPECT_NE(bytes.find("←]2;pwned•←[5i¢6n"), std::string::npos) << bytes;
  EXPECT_EQ(bytes.find("\x1b]2;"), std::string::npos);
  EXPECT_EQ(bytes.find('\x07'), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[5i"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[6n"), std::string::npos);
}

TEST_F(PaintedBytes, ColoursOnlyWhereAsked) {
  open(GlyphSet::unicode);
  ASSERT_TRUE(screen_->has_colours());
  ScreenModel s;
  // The model numbers colours differently from the terminal: its 4 is red, sent as 31, and its 2
  // is green, sent as 32.
  s.set_colours(4, 0);
  s.print_text("RED");
  s.set_colours(2, 0);
  s.print_text("GREEN");
  const Frame frame = render_frame(s, GlyphSet::unicode);
  screen_->paint(frame, true, 1, 9);
  const std::string coloured = taken();
  EXPECT_NE(coloured.find("\x1b[31m"), std::string::npos) << "red foreground";
  EXPECT_NE(coloured.find("\x1b[32m"), std::string::npos) << "green foreground";
  EXPECT_LT(coloured.find("\x1b[31m"), coloured.find("RED"));
  EXPECT_LT(coloured.find("\x1b[32m"), coloured.find("GREEN"));

  // Without this, the second paint could leave out cells whose letters are already on the
  // terminal, and the text would not be found whole. With no colour change between the words, they
  // must now arrive as one run.
  screen_->repaint_all();
  screen_->paint(frame, false, 1, 9);
  const std::string plain = taken();
  EXPECT_NE(plain.find("REDGREEN"), std::string::npos) << plain;
  EXPECT_EQ(plain.find("\x1b[31m"), std::string::npos);
  EXPECT_EQ(plain.find("\x1b[32m"), std::string::npos);
}

TEST_F(PaintedBytes, BrailleInUtf8AndAsciiWithoutIt) {
  ScreenModel s;
  s.print_text("\xe3\xdb");
  // The line runs the full width at one height, so each cell it crosses gets the same pattern: ⠒
  // in braille, a full stop in ASCII.
  s.draw_line(0, 20, 639, 20);
  {
    open(GlyphSet::unicode);
    screen_->paint(render_frame(s, GlyphSet::unicode), false, 1, 1);
    const std::string bytes = taken();
    EXPECT_NE(bytes.find("π█"), std::string::npos);
    EXPECT_NE(bytes.find("⠒⠒⠒⠒"), std::string::npos);
    // The first screen has to end before the second starts: open() builds the new object before
    // the assignment releases the old one, so two would otherwise exist at once. Whatever the
    // ending sends is discarded by the taken() inside open().
    screen_.reset();
  }
  open(GlyphSet::ascii);
  screen_->paint(render_frame(s, GlyphSet::ascii), false, 1, 1);
  const std::string bytes = taken();
  EXPECT_NE(bytes.find("??"), std::string::npos);
  EXPECT_NE(bytes.find(".........."), std::string::npos);
  // The cast is needed where char is signed: bytes from 0x80 up would be negative there and pass
  // the comparison.
  for (const char c : bytes) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << "only ASCII";
}

TEST_F(PaintedBytes, OnlyChangesAreSentUnlessEveryCellIsAskedFor) {
  open(GlyphSet::unicode);
  ScreenModel s;
  s.print_text("Olympus Mons");
  const Frame frame = render_frame(s, GlyphSet::unicode);
  screen_->paint(frame, true, 1, 13);
  // Each taken() empties the file, so every check sees only the bytes of the paint just before it.
  EXPECT_NE(taken().find("Olympus Mons"), std::string::npos);
  screen_->paint(frame, true, 1, 13);
  EXPECT_EQ(taken().find("Olympus"), std::string::npos) << "an unchanged frame is not sent again";
  screen_->repaint_all();
  screen_->paint(frame, true, 1, 13);
  EXPECT_NE(taken().find("Olympus Mons"), std::string::npos);
}

TEST(TerminalScreen, UnusableTerminalTypesAreAnErrorNamingThem) {
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* in = std::fopen("/dev/null", "r");
  ASSERT_NE(out, nullptr);
  ASSERT_NE(in, nullptr);
  // Unknown, and known but without a way to place the cursor.
  for (const char* type : {"no-such-terminal", "dumb"}) {
    SCOPED_TRACE(type);
    try {
      TerminalScreen screen(type, out, in, GlyphSet::unicode, 0);
      // Reached only if the constructor did not throw; otherwise a type accepted by mistake would
      // pass unnoticed.
      ADD_FAILURE() << "no error";
    } catch (const ProgramError& e) {
      EXPECT_EQ(std::string(e.what()),
                std::string("Cannot use the terminal (TERM=") + type +
                    "): run it in a terminal emulator (xterm, GNOME Terminal...), or give it its "
                    "answers through a pipe");
    }
  }
  // A usable type still opens after them.
  EXPECT_NO_THROW(TerminalScreen("vt100", out, in, GlyphSet::ascii, 0));
  std::fclose(out);
  std::fclose(in);
}

}  // namespace
}  // namespace mars
