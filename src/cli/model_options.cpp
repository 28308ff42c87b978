#include "cli/model_options.hpp"

#include <cmath>
#include <string_view>
#include <vector>

#include "base/text_to_number.hpp"
#include "cli/errors.hpp"
#include "timescale/delta_t.hpp"

namespace mars::cli {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A decimal number: an optional sign, digits with at most one point (one
// digit at least), an optional exponent e or E with a sign and digits.
bool is_decimal_number(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  int digits = 0;
  while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && is_digit(s[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    int exponent_digits = 0;
    while (i < s.size() && is_digit(s[i])) ++i, ++exponent_digits;
    if (exponent_digits == 0) return false;
  }
  return i == s.size();
}

std::vector<std::string_view> split_commas(std::string_view s) {
  std::vector<std::string_view> parts;
  for (;;) {
    const std::size_t comma = s.find(',');
    parts.push_back(s.substr(0, comma));
    if (comma == std::string_view::npos) return parts;
    s.remove_prefix(comma + 1);
  }
}

}  // namespace

double DeltaTSetting::at(Micros m) const { return automatic ? automatic_delta_t(m) : seconds; }

void add_model_options(CLI::App& app, ModelOptions& o) {
  const std::string group = "Model";
  app.add_option("--model", o.model, "classic: the series of the interactive program; precise")
      ->type_name("classic|precise")
      ->default_str("classic")
      ->group(group);
  app.add_option("--delta-t", o.delta_t,
                 "TT minus UT in seconds, or auto: from 1960 on 32.184 s plus the leap seconds "
                 "that ERFA knows (the clock time is UTC; after the last one the last value "
                 "holds), before 1960 the polynomials of Espenak and Meeus (2006)")
      ->type_name("SECONDS|auto")
      ->default_str("auto")
      ->group(group);
  app.add_option("--site", o.site,
                 "Observer: latitude and longitude in degrees (east positive), height in metres; "
                 "adds altitude and azimuth")
      ->type_name("LAT,LON[,HEIGHT_M]")
      ->group(group);
}

ModelChoice resolve_model_options(const ModelOptions& o, bool precise_available) {
  ModelChoice choice;
  if (o.model == "classic") {
    choice.model = ModelKind::classic;
  } else if (o.model == "precise") {
    if (!precise_available) {
      throw UsageError("--model", o.model,
                       "the precise model is not in this build yet; use classic");
    }
    choice.model = ModelKind::precise;
  } else {
    throw UsageError("--model", o.model, "unknown model (classic or precise)");
  }

  choice.delta_t.text = o.delta_t;
  if (o.delta_t == "auto") {
    choice.delta_t.automatic = true;
  } else {
    if (!is_decimal_number(o.delta_t)) {
      throw UsageError("--delta-t", o.delta_t, "neither a number of seconds nor auto");
    }
    const double seconds = text_to_number(o.delta_t);
    if (!(std::fabs(seconds) <= 1e7)) {
      throw UsageError("--delta-t", o.delta_t, "beyond 10,000,000 seconds");
    }
    choice.delta_t.automatic = false;
    choice.delta_t.seconds = seconds;
  }

  if (!o.site.empty()) {
    const std::vector<std::string_view> parts = split_commas(o.site);
    if (parts.size() < 2 || parts.size() > 3) {
      throw UsageError("--site", o.site, "not LAT,LON or LAT,LON,HEIGHT_M");
    }
    double values[3] = {0, 0, 0};
    for (std::size_t i = 0; i < parts.size(); ++i) {
      if (!is_decimal_number(parts[i])) {
        throw UsageError("--site", o.site, "not LAT,LON or LAT,LON,HEIGHT_M in numbers");
      }
      values[i] = text_to_number(parts[i]);
    }
    if (!(std::fabs(values[0]) <= 90)) throw UsageError("--site", o.site, "latitude outside ±90");
    if (!(values[1] >= -180 && values[1] <= 360)) {
      throw UsageError("--site", o.site, "longitude outside -180 to 360");
    }
    if (!(values[2] >= -12000 && values[2] <= 100000)) {
      throw UsageError("--site", o.site, "height outside -12000 to 100000 m");
    }
    choice.site = Site{values[0], values[1], values[2]};
  }
  return choice;
}

}  // namespace mars::cli
