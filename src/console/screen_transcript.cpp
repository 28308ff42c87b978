#include "console/screen_transcript.hpp"

#include <langinfo.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstring>
#include <string_view>

#include "base/program_error.hpp"

namespace mars {

GlyphSet glyphs_of_user_locale() {
  const char* current = std::setlocale(LC_CTYPE, nullptr);
  const std::string saved = current != nullptr ? current : "C";
  GlyphSet glyphs = GlyphSet::ascii;
  if (std::setlocale(LC_CTYPE, "") != nullptr) {
    const std::string_view codeset = nl_langinfo(CODESET);
    if (codeset == "UTF-8" || codeset == "utf8") glyphs = GlyphSet::unicode;
  }
  std::setlocale(LC_CTYPE, saved.c_str());
  return glyphs;
}

ScreenTranscript::ScreenTranscript(std::FILE* out, GlyphSet glyphs, bool held)
    : out_(out), glyphs_(glyphs), held_(held) {}

void ScreenTranscript::add(const ScreenModel& screen) {
  // The Unicode text is built straight from the screen, the faster way.
  std::string text = glyphs_ == GlyphSet::unicode ? screen_text(screen)
                                                  : frame_text(render_frame(screen, glyphs_));
  text += "\f\n";
  if (held_) {
    kept_ += text;
  } else {
    write(text);
  }
}

void ScreenTranscript::release() {
  held_ = false;
  write(kept_);
  kept_.clear();
  kept_.shrink_to_fit();
}

void ScreenTranscript::write(const std::string& text) {
  if (write_error_ != 0) return;  // the stream is broken: the rest would only fail again
  errno = 0;
  std::fwrite(text.data(), 1, text.size(), out_);
  if (std::fflush(out_) != 0 || std::ferror(out_)) write_error_ = errno != 0 ? errno : EIO;
}

void ScreenTranscript::check() const {
  if (write_error_ == EPIPE) throw ProgramEnd{128 + SIGPIPE};
  if (write_error_ != 0) {
    throw ProgramError(std::string("Cannot write the screen: ") + std::strerror(write_error_));
  }
}

}  // namespace mars
