#include "console/screen_model.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/program_error.hpp"

namespace mars {
namespace {

// Rounded ends up to this far from the origin are stepped exactly: the first
// quotient of the stepping is formed in 128 bits and its remainder then stays
// within 64. A line with an end farther out is first cut down to a box this
// margin around the screen.
constexpr double kExactLimit = 1152921504606846976.0;  // 2^60
constexpr long double kCutMargin = 1099511627776.0L;   // 2^40

__extension__ typedef __int128 Wide;

// The whole number nearest v, a half going up, for |v| <= 2^60. The
// conversion cuts toward zero and one step down mends a negative value with
// a fraction, giving floor(v); the fraction v - floor(v) is then exact, so
// the comparison with a half is exact too (v + 0.5 is not: it rounds
// 0.49999999999999994 up to 1, and odd numbers above 2^52 to even ones).
inline std::int64_t nearest_integer(double v) {
  auto i = static_cast<std::int64_t>(v);
  if (static_cast<double>(i) > v) --i;
  return v - static_cast<double>(i) >= 0.5 ? i + 1 : i;
}

// floor(n / d) for d > 0.
Wide floor_divide(Wide n, Wide d) {
  Wide q = n / d;
  if (n % d != 0 && n < 0) --q;
  return q;
}

// Liang-Barsky: cuts the segment from P (x1, y1) to Q (x2, y2) to the box
// [lo, hi] on both axes. Returns false when nothing of it lies inside.
//
// A cut end lies exactly on the edge it was cut at, so rounding cannot
// shorten what remains of the line; its other coordinate is found from the
// end nearer to it (the parameter t runs from 0 at P to 1 at Q, and s = 1 - t
// is found alongside from Q's side). An end inside the box is kept as it is.
// So where one end is near the screen the cut is as precise as that end,
// however far the other lies.
bool cut_to_box(long double& x1, long double& y1, long double& x2, long double& y2,
                long double lo_x, long double hi_x, long double lo_y, long double hi_y) {
  struct Cut {
    long double t, s;  // parameter of the cut from P, and from Q
    int axis;          // -1: no cut, 0: at an x edge, 1: at a y edge
    long double edge;  // the coordinate of that edge
  };
  Cut in{0.0L, 1.0L, -1, 0.0L};
  Cut out{1.0L, 0.0L, -1, 0.0L};
  const long double dx = x2 - x1;
  const long double dy = y2 - y1;
  const auto axis = [&](int index, long double from, long double to, long double d, long double lo,
                        long double hi) {
    if (d == 0.0L) return from >= lo && from <= hi;
    const long double enter = d > 0.0L ? lo : hi;
    const long double leave = d > 0.0L ? hi : lo;
    const long double t_enter = (enter - from) / d;
    const long double t_leave = (leave - from) / d;
    if (t_enter > in.t) in = Cut{t_enter, (to - enter) / d, index, enter};
    if (t_leave < out.t) out = Cut{t_leave, (to - leave) / d, index, leave};
    return true;
  };
  if (!axis(0, x1, x2, dx, lo_x, hi_x) || !axis(1, y1, y2, dy, lo_y, hi_y) || in.t > out.t) {
    return false;
  }
  const auto at = [&](const Cut& c, long double& x, long double& y) {
    if (c.axis < 0) return;
    if (c.t <= c.s) {
      x = x1 + c.t * dx;
      y = y1 + c.t * dy;
    } else {
      x = x2 - c.s * dx;
      y = y2 - c.s * dy;
    }
    (c.axis == 0 ? x : y) = c.edge;
  };
  long double ax = x1;
  long double ay = y1;
  long double bx = x2;
  long double by = y2;
  at(in, ax, ay);
  at(out, bx, by);
  x1 = ax;
  y1 = ay;
  x2 = bx;
  y2 = by;
  return true;
}

void check_colour(int colour) {
  if (colour < 0 || colour > 15) throw ProgramError("Illegal function call");
}

}  // namespace

ScreenModel::ScreenModel() { set_mode(9); }

void ScreenModel::set_mode(int mode) {
  if (mode == 9) {
    height_ = 350;
    cell_height_ = 14;
    foreground_ = 7;
  } else if (mode == 2) {
    height_ = 200;
    cell_height_ = 8;
    foreground_ = 1;
  } else {
    throw ProgramError("Illegal function call");
  }
  mode_ = mode;
  background_ = 0;
  for (int y = 0; y < height_; ++y) {
    text_row_of_y_[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(y / cell_height_);
  }
  pixels_.assign(static_cast<std::size_t>(kWidth) * static_cast<std::size_t>(height_), 0);
  clear_screen();
}

void ScreenModel::set_colours(int foreground, int background) {
  check_colour(foreground);
  check_colour(background);
  if (mode_ == 2) return;
  foreground_ = foreground;
  background_ = background;
}

int ScreenModel::pixel(int x, int y) const {
  if (x < 0 || x >= kWidth || y < 0 || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
}

void ScreenModel::draw_line(double x1, double y1, double x2, double y2) {
  if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) {
    return;
  }
  std::int64_t px, py, qx, qy;
  const auto far = [](double v) { return std::fabs(v) > kExactLimit; };
  if (far(x1) || far(y1) || far(x2) || far(y2)) {
    // Only the part near the screen can set pixels. The cut ends are
    // rounded again; so far from the screen that moves the line where it
    // crosses the screen by less than 1e-9 pixel.
    const auto whole = [&](double v) {
      return far(v) ? static_cast<long double>(v)  // already a whole number
                    : static_cast<long double>(nearest_integer(v));
    };
    long double cx1 = whole(x1), cy1 = whole(y1), cx2 = whole(x2), cy2 = whole(y2);
    if (!cut_to_box(cx1, cy1, cx2, cy2, -kCutMargin, kWidth + kCutMargin, -kCutMargin,
                    height_ + kCutMargin)) {
      return;
    }
    px = static_cast<std::int64_t>(std::floor(cx1 + 0.5L));
    py = static_cast<std::int64_t>(std::floor(cy1 + 0.5L));
    qx = static_cast<std::int64_t>(std::floor(cx2 + 0.5L));
    qy = static_cast<std::int64_t>(std::floor(cy2 + 0.5L));
  } else {
    // The common case, within 2^60: whole numbers throughout, no library
    // call and no extended precision on the way.
    px = nearest_integer(x1);
    py = nearest_integer(y1);
    qx = nearest_integer(x2);
    qy = nearest_integer(y2);
  }
  const bool x_major = std::llabs(qx - px) >= std::llabs(qy - py);
  // Step along the longer axis (u), with the other (v) rounded from the line.
  if (!x_major) {
    std::swap(px, py);
    std::swap(qx, qy);
  }
  if (px > qx) {
    std::swap(px, qx);
    std::swap(py, qy);
  }
  const std::int64_t du = qx - px;
  const std::int64_t dv = qy - py;
  const std::int64_t u_size = x_major ? kWidth : height_;
  const std::int64_t v_size = x_major ? height_ : kWidth;
  const std::int64_t u_first = std::max<std::int64_t>(px, 0);
  const std::int64_t u_last = std::min<std::int64_t>(qx, u_size - 1);
  const int colour = foreground_;
  if (u_first > u_last) return;
  // v = py + (u - px) * dv / du rounded, a half going up, kept as a quotient
  // and remainder over 2 du and stepped by 2 dv: |dv| <= du, so one
  // correction a step keeps the remainder in [0, 2 du).
  const std::int64_t den = du == 0 ? 1 : 2 * du;
  const std::int64_t step = du == 0 ? 0 : 2 * dv;
  // A line that starts on the screen starts at its first pixel with no
  // division; one that enters from outside finds its first v by one, in 128
  // bits: 2 (u - px) dv + du over 2 du.
  std::int64_t v = py;
  std::int64_t rest = du;
  if (du != 0 && u_first != px) {
    const Wide n = Wide{2} * (u_first - px) * dv + du;
    const Wide q = floor_divide(n, den);
    v = py + static_cast<std::int64_t>(q);
    rest = static_cast<std::int64_t>(n - q * den);
  } else if (du == 0) {
    rest = 0;
  }
  const auto colour_byte = static_cast<std::uint8_t>(colour);
  for (std::int64_t u = u_first; u <= u_last; ++u) {
    if (u > u_first) {
      rest += step;
      if (rest >= den) {
        rest -= den;
        ++v;
      } else if (rest < 0) {
        rest += den;
        --v;
      }
    }
    if (v < 0 || v >= v_size) continue;
    const auto x = static_cast<std::size_t>(x_major ? u : v);
    const auto y = static_cast<std::size_t>(x_major ? v : u);
    pixels_[y * kWidth + x] = colour_byte;
    if (colour != 0) lit_cells_[text_row_of_y_[y] * std::size_t{kColumns} + x / 8] = 1;
  }
}

void ScreenModel::clear_screen() {
  cells_.fill(Cell{});
  // Only lit cells hold pixels other than 0.
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      if (cell_may_be_lit(row, column)) fill_cell_pixels(row, column, 0);
    }
  }
  cursor_row_ = 1;
  cursor_column_ = 1;
}

void ScreenModel::set_cursor(int row, int column) {
  if (row < 1 || row > kRows || column < 1 || column > kColumns) {
    throw ProgramError("Illegal function call");
  }
  cursor_row_ = row;
  cursor_column_ = column;
}

void ScreenModel::tab_to_column(int column) {
  if (column < 1 || column > kColumns) throw ProgramError("Illegal function call");
  if (cursor_column_ > column) end_line();
  while (cursor_column_ < column) put_character(' ');
}

void ScreenModel::print_text(std::string_view text) {
  for (const char c : text) put_character(static_cast<unsigned char>(c));
}

void ScreenModel::print_line(std::string_view text) {
  print_text(text);
  end_line();
}

void ScreenModel::end_line() {
  cursor_column_ = 1;
  if (cursor_row_ == kRows) {
    scroll_up();
  } else {
    ++cursor_row_;
  }
}

void ScreenModel::put_character(unsigned char c) {
  if (cursor_column_ > kColumns) end_line();
  Cell& cell =
      cells_[static_cast<std::size_t>((cursor_row_ - 1) * kColumns + (cursor_column_ - 1))];
  cell.character = c;
  cell.has_character = true;
  cell.foreground = static_cast<std::uint8_t>(foreground_);
  cell.background = static_cast<std::uint8_t>(background_);
  fill_cell_pixels(cursor_row_, cursor_column_, background_);
  ++cursor_column_;
}

void ScreenModel::fill_cell_pixels(int row, int column, int colour) {
  const int x0 = 8 * (column - 1);
  const int y0 = cell_height_ * (row - 1);
  std::uint8_t& lit = lit_cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  if (colour == 0 && lit == 0) return;  // already dark
  // The cell's eight pixels of a row in one store.
  const std::uint64_t eight = 0x0101010101010101ULL * static_cast<std::uint8_t>(colour);
  for (int y = y0; y < y0 + cell_height_; ++y) {
    std::uint8_t* line =
        &pixels_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x0)];
    std::memcpy(line, &eight, sizeof eight);
  }
  lit = colour != 0 ? 1 : 0;
}

void ScreenModel::scroll_up() {
  ++scroll_count_;
  std::copy(cells_.begin() + kColumns, cells_.end(), cells_.begin());
  std::fill(cells_.end() - kColumns, cells_.end(), Cell{});
  std::copy(lit_cells_.begin() + kColumns, lit_cells_.end(), lit_cells_.begin());
  std::fill(lit_cells_.end() - kColumns, lit_cells_.end(), std::uint8_t{0});
  const std::size_t band = static_cast<std::size_t>(cell_height_) * kWidth;
  std::copy(pixels_.begin() + static_cast<std::ptrdiff_t>(band), pixels_.end(), pixels_.begin());
  std::fill(pixels_.end() - static_cast<std::ptrdiff_t>(band), pixels_.end(), std::uint8_t{0});
}

}  // namespace mars
