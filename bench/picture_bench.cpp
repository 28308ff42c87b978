// The disc view of one instant: the classic model's quantities, the layout
// of the disc, painted by cairo at 640 pixels and encoded as PNG into memory;
// and the screen view of the 1990-11-27 pass in the VGA font.

#include <benchmark/benchmark.h>

#include <string>

#include "model/classic_model.hpp"
#include "picture/disc_picture.hpp"
#include "picture/picture_file.hpp"
#include "picture/screen_picture.hpp"

namespace {

void BM_DiscPicturePng640(benchmark::State& bench) {
  const std::unique_ptr<mars::RowModel> model = mars::make_classic_model({true, {}});
  mars::Micros instant = 659664000000000;  // 1990-11-27 0h UT, a different hour each time
  std::size_t bytes = 0;
  for (auto _ : bench) {
    mars::DiscPicture p;
    p.row = model->row(instant, 57);
    p.instant = "1990-11-27 00:00:00 UT";
    p.model = "classic";
    instant += 3600000000;
    std::string png;
    mars::write_picture(
        mars::PictureFormat::png, p.size, p.size,
        [&](cairo_t* cr) { mars::paint_disc_picture(cr, p); },
        [&](const unsigned char* data, std::size_t n) {
          png.append(reinterpret_cast<const char*>(data), n);
        });
    bytes += png.size();
    benchmark::DoNotOptimize(png.data());
  }
  bench.counters["png_bytes"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_DiscPicturePng640)->Unit(benchmark::kMillisecond);

void BM_ScreenPicturePng(benchmark::State& bench) {
  mars::ScreenPass pass;
  pass.time.year = 1990;
  pass.time.month = 11;
  pass.time.day = 27;
  pass.et_minus_ut = 57;
  const mars::PsfFont font = mars::load_screen_font(mars::kConsoleFontFolder, 9);
  for (auto _ : bench) {
    const mars::ScreenModel screen = mars::screen_of_pass(pass);
    std::string png;
    mars::write_picture(
        mars::PictureFormat::png, 640, screen.height(),
        [&](cairo_t* cr) { mars::paint_screen(cr, screen, font); },
        [&](const unsigned char* data, std::size_t n) {
          png.append(reinterpret_cast<const char*>(data), n);
        });
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_ScreenPicturePng)->Unit(benchmark::kMillisecond);

}  // namespace
