#pragma once
// Whole runs of the real binary for the end-to-end tests: a fresh folder per
// run (the program keeps Mars.Cfg in its current directory), the answers as
// lines on standard input, and the screens the script front end prints,
// split back into their 25 rows.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "support/run_process.hpp"
#include "support/scratch_folder.hpp"

namespace mars::e2e {

namespace fs = std::filesystem;

inline constexpr const char* kBinary = MARS_BINARY;
inline constexpr int kRows = 25;

// The header line the settings dialogue writes.
inline constexpr const char* kHeader = "Configuration file for Mars Ephemeris";

// A settings file as the dialogue writes it: the header and five lines, each
// ended by CR LF.
inline std::string settings_file(std::string_view et_minus_ut, std::string_view time_zone,
                                 std::string_view latitude_step = "15",
                                 std::string_view longitude_step = "15",
                                 std::string_view flattening = ".73") {
  std::string bytes = std::string(kHeader) + "\r\n";
  for (std::string_view line :
       {et_minus_ut, time_zone, latitude_step, longitude_step, flattening}) {
    bytes.append(line);
    bytes += "\r\n";
  }
  return bytes;
}

using test::ScratchFolder;

using Screen = std::vector<std::string>;  // rows 1..25 as printed, index 0 is row 1

struct RunResult {
  int status = -1;
  std::vector<Screen> screens;  // every screen printed, in order
  std::string err;              // standard error
  std::string out;              // standard output as it came
};

// The script front end prints a screen as 25 rows, each ended by LF, then a
// line holding only a form feed.
inline std::vector<Screen> split_screens(const std::string& out) {
  std::vector<Screen> screens;
  Screen current;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    std::string row = out.substr(start, end - start);
    start = end + 1;
    if (row == "\f") {
      screens.push_back(current);
      current.clear();
    } else {
      current.push_back(row);
    }
  }
  return screens;
}

// The answers, one line each, as a person would type them.
inline std::string lines(const std::vector<std::string>& answers) {
  std::string input;
  for (const std::string& a : answers) input += a + "\n";
  return input;
}

// Runs the binary in `folder` with `input`; `wrapper` comes before the
// binary on the command line (a program that starts it, such as faketime).
inline RunResult run_script(const ScratchFolder& folder, std::string_view input,
                            const std::vector<std::string>& environment = {},
                            const std::vector<std::string>& wrapper = {}) {
  std::vector<std::string> argv = wrapper;
  argv.push_back(kBinary);
  test::ProcessOptions options;
  // Braille needs a UTF-8 locale; a test may ask for another one.
  options.environment = {"LC_ALL=C.UTF-8"};
  options.environment.insert(options.environment.end(), environment.begin(), environment.end());
  options.directory = folder.path().string();
  const test::ProcessResult r = test::run_process(argv, input, options);
  RunResult run;
  run.status = r.exit_status;
  run.screens = split_screens(r.out);
  run.err = r.err;
  run.out = r.out;
  return run;
}

// Row `row` (1..25) of `screen`, or "" past its end.
inline std::string row_of(const Screen& screen, int row) {
  const auto i = static_cast<std::size_t>(row - 1);
  return i < screen.size() ? screen[i] : std::string();
}

// The code points of a UTF-8 row, one text per terminal cell.
inline std::vector<std::string> cells(const std::string& row) {
  std::vector<std::string> out;
  for (unsigned char c : row) {
    if ((c & 0xC0) == 0x80 && !out.empty()) {
      out.back().push_back(static_cast<char>(c));
    } else {
      out.emplace_back(1, static_cast<char>(c));
    }
  }
  return out;
}

// Columns first..last (1-based, inclusive) of a row, trailing blanks removed.
inline std::string columns(const std::string& row, int first, int last) {
  const std::vector<std::string> all = cells(row);
  std::string text;
  for (int c = first; c <= last && c <= static_cast<int>(all.size()); ++c) {
    text += all[static_cast<std::size_t>(c - 1)];
  }
  const std::size_t end = text.find_last_not_of(' ');
  text.resize(end == std::string::npos ? 0 : end + 1);
  return text;
}

// Rows first..last joined with "\n", each cut to columns 1..last_column: a
// picture of part of the screen that a failure prints whole.
inline std::string picture(const Screen& screen, int first, int last, int last_column = 80) {
  std::string text;
  for (int row = first; row <= last; ++row) {
    text += columns(row_of(screen, row), 1, last_column);
    if (row < last) text += "\n";
  }
  return text;
}

inline std::string picture(const std::vector<std::string>& rows) {
  std::string text;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    text += rows[i];
    if (i + 1 < rows.size()) text += "\n";
  }
  return text;
}

// `text` padded with blanks to `width` characters.
inline std::string pad(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Whether a cell shows pixels: a braille pattern U+2801..U+28FF (three bytes,
// E2 A0..A3 xx); U+2800 has no dot lit and is never printed for a lit cell.
inline bool is_pixel_cell(const std::string& cell) {
  if (cell.size() != 3) return false;
  const auto b0 = static_cast<unsigned char>(cell[0]);
  const auto b1 = static_cast<unsigned char>(cell[1]);
  const auto b2 = static_cast<unsigned char>(cell[2]);
  return b0 == 0xE2 && b1 >= 0xA0 && b1 <= 0xA3 && !(b1 == 0xA0 && b2 == 0x80);
}

// The smallest box of cells that holds every pixel cell of the screen.
struct CellBox {
  int first_row = 0, last_row = 0, first_column = 0, last_column = 0;  // 0: no pixel at all
  bool operator==(const CellBox&) const = default;
};

inline CellBox pixel_box(const Screen& screen) {
  CellBox box;
  for (int row = 1; row <= kRows; ++row) {
    const std::vector<std::string> all = cells(row_of(screen, row));
    for (std::size_t i = 0; i < all.size(); ++i) {
      if (!is_pixel_cell(all[i])) continue;
      const int column = static_cast<int>(i) + 1;
      if (box.first_row == 0) {
        box = {row, row, column, column};
      } else {
        box.last_row = row;
        box.first_column = std::min(box.first_column, column);
        box.last_column = std::max(box.last_column, column);
      }
    }
  }
  return box;
}

inline std::ostream& operator<<(std::ostream& os, const CellBox& b) {
  return os << "rows " << b.first_row << ".." << b.last_row << ", columns " << b.first_column
            << ".." << b.last_column;
}

// The index of the first screen at or after `from` that shows `text`, or -1.
inline int find_screen(const std::vector<Screen>& screens, std::string_view text, int from = 0) {
  for (int i = from; i < static_cast<int>(screens.size()); ++i) {
    for (const std::string& row : screens[static_cast<std::size_t>(i)]) {
      if (row.find(text) != std::string::npos) return i;
    }
  }
  return -1;
}

// The number of screens that show `text` somewhere.
inline int count_screens(const std::vector<Screen>& screens, std::string_view text) {
  int n = 0;
  for (const Screen& s : screens) {
    for (const std::string& row : s) {
      if (row.find(text) != std::string::npos) {
        ++n;
        break;
      }
    }
  }
  return n;
}

// Whether a program of that name can be started from PATH.
inline bool on_path(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (path == nullptr) return false;
  std::string_view rest = path;
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    if (!dir.empty() && access((fs::path(dir) / name).c_str(), X_OK) == 0) return true;
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return false;
}

// ---- What the program shows -------------------------------------------------

inline constexpr const char* kErrorPrefix = "mars-ephemeris: ";
inline constexpr const char* kContinueQuestion =
    "                      DO YOU WANT TO CONTINUE (Y/N)?";
inline constexpr const char* kNotFoundRow =
    "     Mars.Cfg not found, or corrupt, enter data for new .cfg file";

// Rows 8 to 20 of the introductory screen, fixed texts; row 20 is the
// continue question with the answer typed after its question mark and blank.
inline std::vector<std::string> introduction_rows_8_to_20(const std::string& answer) {
  return {
      "",
      " THE PROGRAM ASKS FOR A DATE AND UT TIME, THEN PRESENTS OBSERVATIONAL DATA",
      " ABOUT THE PLANET MARS, AS WELL AS A LINE DRAWING REPRESENTING THE TILT AND",
      " SIZE OF MARS AS COMPARED TO THE MOST FAVORABLE OPPOSITION.",
      "",
      " CENTRAL MERIDIAN = THE MARTIAN MERIDIAN OF LATITUDE FACING TOWARDS EARTH",
      " P. A. OF AXIS    = THE POSITION ANGLE OF THE MARTIAN POLE",
      " DECL. OF EARTH   = THE AMOUNT OF MARS AXIS TILT RELATIVE TO EARTH",
      " ANGULAR DIAMETER = APPARENT MARS DIAMETER IN ARC SECONDS",
      " PHASE            = PER CENT OF PLANET ILLUMINATED BY AS SEEN FROM EARTH",
      " MAGNITUDE        = BRIGHTNESS IN STELLAR MAGNITUDES",
      "",
      answer.empty() ? std::string(kContinueQuestion)
                     : std::string(kContinueQuestion) + " " + answer,
  };
}

// The rows of the settings display, 1 to 14, for the six texts read and the
// answer to its question. Rows end without their trailing blanks.
inline std::vector<std::string> settings_display_rows(const std::vector<std::string>& texts,
                                                      const std::string& answer) {
  auto row = [](std::string text) {
    const std::size_t end = text.find_last_not_of(' ');
    text.resize(end == std::string::npos ? 0 : end + 1);
    return text;
  };
  return {
      row("Data read from Mars.Cfg, " + texts.at(0)),
      "",
      "Ephemeris Time - Universal Time",
      row("Enter difference in seconds = " + texts.at(1)),
      "",
      "Time Zone (EDT = 4, EST = 5)",
      row("Enter Time Zone = " + texts.at(2)),
      "",
      row("Latitude Grid Interval = " + texts.at(3)),
      row("Longitude Grid Interval = " + texts.at(4)),
      "",
      row("Flattening Factor = (EGA ~ .71, CGA ~ .41) = " + texts.at(5)),
      "",
      row("Run with these values (Y/n) ? " + answer),
  };
}

// The rows of the settings dialogue for its five answers, from its empty
// first row to the flattening question.
inline std::vector<std::string> dialogue_rows(const std::vector<std::string>& answers) {
  auto asked = [](const std::string& prompt, const std::string& typed) {
    std::string text = prompt + "? " + typed;
    text.resize(text.find_last_not_of(' ') + 1);
    return text;
  };
  return {
      "",
      "Ephemeris Time - Universal Time (1990 value 57 seconds)",
      asked("Enter difference in seconds ", answers.at(0)),
      "Time Zone (EDT = 4, EST = 5)",
      asked("Enter Time Zone", answers.at(1)),
      asked("Latitude Grid Interval", answers.at(2)),
      asked("Longitude Grid Interval ", answers.at(3)),
      "",
      asked("Flattening Factor (Try for EGA Screen .73, CGA .41) = ", answers.at(4)),
  };
}

// The six value rows of the report for the two worked instants, with their
// digits rounded half up from the computed values: 1990 November 27, 0h UT
// with ET - UT 57 s (central meridian 171.120954, position angle 323.991362,
// declination of Earth -8.894797, diameter 17.951447", phase 0.999888,
// magnitude -2.022753), and J2000.0, day number 0 (69.301555, 351.617760,
// -23.014128, 5.060326", 0.926492, 1.035912).
inline const std::vector<std::string> kValues1990 = {
    "Central meridian: 171.12", "P.A. of axis:     323.99",  "Decl. of Earth:    -8.89",
    "Angular diameter:  18.0",  "Phase:              1.000", "Magnitude:         -2.0",
};
inline const std::vector<std::string> kValuesJ2000 = {
    "Central meridian:  69.30", "P.A. of axis:     351.62",  "Decl. of Earth:   -23.01",
    "Angular diameter:   5.1",  "Phase:              0.926", "Magnitude:          1.0",
};
inline constexpr const char* kFeature1990 = "CIMMERIUM MARE AND ELYSIUM";  // 160 to 260 degrees
inline constexpr const char* kFeatureJ2000 = "SOLIS LACUS AND THARSIS";    // 50 to 110 degrees

// The text part of a report screen as report_picture() cuts it: rows 1 to
// 19, rows 1 to 3, 18 and 19 whole, the others in columns 1 to 37, left of the
// bars and the disc (which start at column 38 at the largest).
inline std::string report_picture(const Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= 19; ++row) {
    const bool whole = row <= 3 || row >= 18;
    rows.push_back(columns(row_of(screen, row), 1, whole ? 80 : 37));
  }
  return picture(rows);
}

// The same picture as the program must show it. `date` and `time` are the
// texts after "Date (Y,M,D):" and "Time (H,M,S UT):", `values` the six value
// rows, `another` the answer to the another-date question.
inline std::string expected_report(const std::string& date, const std::string& time,
                                   const std::vector<std::string>& values,
                                   const std::string& another, const std::string& feature) {
  std::vector<std::string> rows = {
      std::string(25, ' ') + "PHYSICAL EPHEMERIS OF MARS",
      "",
      pad("Date (Y,M,D):" + date, 46) + "SOUTH \\/ POLE",
      "Time (H,M,S UT):" + time,
  };
  rows.insert(rows.end(), values.begin(), values.end());
  const std::vector<std::string> rest = {
      "  Angular diameter at",
      "    best opposition   ----------->",
      "     (24 arc sec)",
      "",
      another.empty() ? "** ANOTHER DATE (Y/N) **?" : "** ANOTHER DATE (Y/N) **? " + another,
      "",
      "",
      std::string(46, ' ') + "NORTH /\\ POLE",
      "      PROMINENT FEATURE AT MERIDIAN: " + feature,
  };
  rows.insert(rows.end(), rest.begin(), rest.end());
  return picture(rows);
}

// The bars of the size reference: "|" in columns 38 and 69 of rows 8 to 12.
inline bool shows_reference_bars(const Screen& screen) {
  for (int row = 8; row <= 12; ++row) {
    const std::vector<std::string> all = cells(row_of(screen, row));
    if (all.size() < 69 || all[37] != "|" || all[68] != "|") return false;
  }
  return true;
}

// The cells the disc of the 1990 date covers (radius 47.889 / 0.5214 AU =
// 91.8 pixels around x = 424, y = 185 scaled by the flattening): x 332 to
// 516 are columns 42 to 65; y (185 -+ 91.8) x 0.73 = 68 to 202 are rows 5
// to 15 of 14-pixel rows, and x 0.41 = 38 to 114 rows 5 to 15 of 8-pixel rows.
inline constexpr CellBox kDiscBox1990 = {5, 15, 42, 65};

// The cells of the disc of J2000.0 with flattening .73: radius 47.889 /
// 1.8497 AU = 25.9 pixels, x 398 to 450 (columns 50 to 57), y (185 -+ 25.9)
// x 0.73 = 116 to 154 (rows 9 to 12).
inline constexpr CellBox kDiscBoxJ2000 = {9, 12, 50, 57};

}  // namespace mars::e2e
