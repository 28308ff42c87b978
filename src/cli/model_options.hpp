#pragma once
// The options that choose how a row is computed, shared by the tools:
//   --model classic|precise   --delta-t SECONDS|auto   --site LAT,LON[,HEIGHT_M]

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "timescale/civil_time.hpp"

namespace mars::cli {

struct ModelOptions {
  std::string model = "classic";
  std::string delta_t = "auto";
  std::string site;
};

enum class ModelKind { classic, precise };

// TT minus UT for each instant: given once, or automatic (timescale/delta_t.hpp).
struct DeltaTSetting {
  bool automatic = true;
  double seconds = 0;  // when not automatic
  double at(Micros m) const;
  // "auto" or the seconds as given, for headers.
  std::string text;
};

// An observer on the Earth: degrees of geodetic latitude, degrees of
// longitude east, metres above the ellipsoid.
struct Site {
  double latitude = 0;
  double longitude = 0;
  double height = 0;
};

struct ModelChoice {
  ModelKind model = ModelKind::classic;
  DeltaTSetting delta_t;
  std::optional<Site> site;
};

void add_model_options(CLI::App& app, ModelOptions& options);

// Checks the options. `precise_available` tells whether the build holds the
// precise model; without it --model precise is refused. The seconds of
// --delta-t are converted exactly as the interactive program converts the
// ET - UT of its settings (so 57 is 57.0). Throws UsageError: an unknown
// model, a --delta-t that is neither a number nor auto (or beyond 10^7 s),
// a site that is not two or three numbers, a latitude outside ±90, a
// longitude outside -180..360, a height outside -12000..100000 m.
ModelChoice resolve_model_options(const ModelOptions& options, bool precise_available);

}  // namespace mars::cli
