// Both models, row by row as the tools see them, against the reference table
// of a JPL ephemeris (DE431 with the IAU 2015 rotation of Mars; see
// tests/precise/data/truth-README.md): every column of every row within the
// model's bound, and the largest error of each column printed.
//
// The precise model's bounds are the accuracy it is built to. The classic model's are
// not a claim of accuracy but a guard: about twice the errors measured when
// the derived columns were written, so that a change which makes a column
// worse is seen.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "base/text_to_number.hpp"
#include "model/classic_model.hpp"
#include "model/precise_row_model.hpp"
#include "precise/truth_table.hpp"
#include "timescale/civil_time.hpp"

namespace mars {
namespace {

struct Column {
  const char* name;       // the tools' column
  const char* reference;  // the column of the reference table
  std::function<double(const MarsRow&)> value;
  double precise_bound;
  double classic_bound;
  bool angle;          // compared modulo 360
  bool lit_limb_only;  // only where the phase angle exceeds 1 degree (the limb is ill-defined)
};

const Column kColumns[] = {
    {"cm", "CM", [](const MarsRow& r) { return r.cm; }, 0.001, 0.1, true, false},
    {"de", "DE_c", [](const MarsRow& r) { return r.de; }, 0.0005, 0.04, false, false},
    {"ds", "DS_c", [](const MarsRow& r) { return r.ds; }, 0.0005, 0.02, false, false},
    {"ss_lon", "LS_W", [](const MarsRow& r) { return r.ss_lon; }, 0.001, 0.08, true, false},
    {"pa", "PA", [](const MarsRow& r) { return r.pa; }, 0.001, 0.03, true, false},
    {"pa_limb", "PA_limb", [](const MarsRow& r) { return r.pa_limb; }, 0.01, 1.0, true, true},
    {"phase_angle", "phase_angle", [](const MarsRow& r) { return r.phase_angle; }, 0.0005, 0.04,
     false, false},
    {"phase", "k", [](const MarsRow& r) { return r.phase; }, 5e-6, 2e-4, false, false},
    {"diameter", "diam", [](const MarsRow& r) { return r.diameter; }, 0.001, 0.1, false, false},
    {"defect", "defect", [](const MarsRow& r) { return r.defect; }, 0.001, 0.005, false, false},
    {"magnitude", "mag", [](const MarsRow& r) { return r.magnitude; }, 0.001, 0.006, false, false},
    {"distance", "delta", [](const MarsRow& r) { return r.distance; }, 1e-5, 1e-3, false, false},
    {"sun_distance", "r", [](const MarsRow& r) { return r.sun_distance; }, 1e-5, 0.001, false,
     false},
    {"light_time", "light_min", [](const MarsRow& r) { return r.light_time; }, 1e-4, 0.007, false,
     false},
    {"ls", "Ls", [](const MarsRow& r) { return r.ls; }, 0.001, 0.1, true, false},
};

struct Largest {
  double error = 0;
  std::string at = "-";
};

void check_model(const char* title, const RowModel& model, bool precise) {
  const std::vector<TruthRow> truth = read_truth_table(truth_table_path());
  ASSERT_EQ(truth.size(), 64u);
  std::vector<Largest> largest(std::size(kColumns));
  for (const TruthRow& t : truth) {
    const CivilTime c{t.year,
                      t.month,
                      t.day,
                      t.hour,
                      t.minute,
                      static_cast<int>(t.second),
                      static_cast<int>(std::lround((t.second - std::floor(t.second)) * 1e6))};
    const MarsRow row = model.row(micros_from_civil(c), text_to_number(t.delta_t_text));
    for (std::size_t i = 0; i < std::size(kColumns); ++i) {
      const Column& col = kColumns[i];
      if (col.lit_limb_only && t.values.at("phase_angle") <= 1) continue;
      double error = col.value(row) - t.values.at(col.reference);
      if (col.angle) error = std::remainder(error, 360.0);
      const double bound = precise ? col.precise_bound : col.classic_bound;
      EXPECT_LE(std::fabs(error), bound) << title << " " << col.name << " at " << t.ut;
      if (std::fabs(error) >= std::fabs(largest[i].error)) largest[i] = {error, t.ut};
    }
  }
  std::printf("\n%s against DE431 (64 instants, 1900-2100)\n%-13s%-13s%-11s%-15s%s\n", title,
              "column", "reference", "bound", "largest error", "at");
  for (std::size_t i = 0; i < std::size(kColumns); ++i) {
    const Column& col = kColumns[i];
    std::printf("%-13s%-13s%-11.3g%-15.3g%s\n", col.name, col.reference,
                precise ? col.precise_bound : col.classic_bound, largest[i].error,
                largest[i].at.c_str());
  }
}

const RowNeeds kAllColumns{true, {}};

TEST(RowAccuracy, PreciseModelWithinItsBounds) {
  check_model("Precise model", *make_precise_model(kAllColumns), true);
}

TEST(RowAccuracy, ClassicModelWithinItsGuards) {
  check_model("Classic model", *make_classic_model(kAllColumns), false);
}

}  // namespace
}  // namespace mars
