#include "table/row_writer.hpp"

#include <charconv>
#include <cmath>

#include "cli/errors.hpp"
#include "presentation/number_format.hpp"

namespace mars::table {
namespace {

struct TextForm {
  int integer_places;
  int decimals;
};

// The field form of each numeric column in the text format; the six the
// report prints in its own forms.
TextForm text_form(Column c) {
  switch (c) {
    case Column::jd_ut:
      return {7, 5};
    case Column::delta_t:
      return {6, 1};
    case Column::phase:
      return {3, 3};
    case Column::diameter:
    case Column::magnitude:
      return {3, 1};
    case Column::distance:
    case Column::sun_distance:
      return {1, 6};
    default:
      return {3, 2};
  }
}

bool is_text_column(Column c) {
  return c == Column::utc || c == Column::local || c == Column::feature;
}

std::size_t text_width(Column c) {
  std::size_t width = 0;
  switch (c) {
    case Column::utc:
      width = 20;
      break;
    case Column::local:
      width = 25;
      break;
    case Column::feature:
      width = 0;
      break;
    default: {
      const TextForm f = text_form(c);
      width = static_cast<std::size_t>(f.integer_places + 1 + f.decimals);
    }
  }
  return std::max(width, column_name(c).size());
}

// The text table shows instants to the second, so that its columns stay
// aligned whatever fraction an instant has (`now`, a step of 1.5 s); CSV and
// JSON carry the microseconds.
Micros to_the_second(Micros m) {
  const Micros within = m % kMicrosPerSecond;
  return m - (within < 0 ? within + kMicrosPerSecond : within);
}

void pad_to(std::string& out, std::size_t start, std::size_t width) {
  const std::size_t used = out.size() - start;
  if (used < width) out.append(width - used, ' ');
}

void append_csv_text(std::string_view s, std::string& out) {
  if (s.find_first_of(",\"\r\n") == std::string_view::npos) {
    out.append(s);
    return;
  }
  out += '"';
  for (const char c : s) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void append_json_text(std::string_view s, std::string& out) {
  out += '"';
  for (const char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      static const char kHex[] = "0123456789abcdef";
      out += "\\u00";
      out += kHex[(c >> 4) & 0xf];
      out += kHex[c & 0xf];
    } else {
      out += c;
    }
  }
  out += '"';
}

}  // namespace

Format parse_format(std::string_view text) {
  if (text == "text") return Format::text;
  if (text == "csv") return Format::csv;
  if (text == "json") return Format::json;
  throw cli::UsageError("--format", text, "unknown format (text, csv or json)");
}

double column_value(const MarsRow& r, Column c) {
  switch (c) {
    case Column::jd_ut:
      return r.jd_ut;
    case Column::delta_t:
      return r.delta_t;
    case Column::cm:
      return r.cm;
    case Column::de:
      return r.de;
    case Column::ds:
      return r.ds;
    case Column::ss_lon:
      return r.ss_lon;
    case Column::pa:
      return r.pa;
    case Column::pa_limb:
      return r.pa_limb;
    case Column::phase_angle:
      return r.phase_angle;
    case Column::phase:
      return r.phase;
    case Column::diameter:
      return r.diameter;
    case Column::defect:
      return r.defect;
    case Column::magnitude:
      return r.magnitude;
    case Column::distance:
      return r.distance;
    case Column::sun_distance:
      return r.sun_distance;
    case Column::light_time:
      return r.light_time;
    case Column::ls:
      return r.ls;
    case Column::altitude:
      return r.altitude;
    case Column::azimuth:
      return r.azimuth;
    case Column::utc:
    case Column::local:
    case Column::feature:
      break;
  }
  return 0;
}

void append_shortest(double x, std::string& out) {
  char buffer[32];
  const std::to_chars_result r = std::to_chars(buffer, buffer + sizeof buffer, x);
  out.append(buffer, r.ptr);
}

void append_text_number(Column c, double x, std::string& out) {
  const TextForm f = text_form(c);
  out += format_numeric_field(x, f.integer_places, f.decimals);
}

RowWriter::RowWriter(Format format, std::vector<Column> columns, cli::Zone zone, std::string title)
    : format_(format), columns_(std::move(columns)), zone_(zone), title_(std::move(title)) {}

void RowWriter::begin(std::string& out) const {
  switch (format_) {
    case Format::text: {
      out += "# ";
      out += title_;
      out += '\n';
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        const Column c = columns_[i];
        if (i > 0) out += "  ";
        const std::size_t width = text_width(c);
        const std::string_view name = column_name(c);
        const bool last = i + 1 == columns_.size();
        if (is_text_column(c)) {
          const std::size_t start = out.size();
          out.append(name);
          if (!last) pad_to(out, start, width);
        } else {
          if (name.size() < width) out.append(width - name.size(), ' ');
          out.append(name);
        }
      }
      out += '\n';
      break;
    }
    case Format::csv:
      for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (i > 0) out += ',';
        out.append(column_name(columns_[i]));
      }
      out += "\r\n";
      break;
    case Format::json:
      out += '[';
      break;
  }
}

void RowWriter::row(const MarsRow& row, std::string_view feature, std::string& out) {
  switch (format_) {
    case Format::text:
      text_row(row, feature, out);
      break;
    case Format::csv:
      csv_row(row, feature, out);
      break;
    case Format::json:
      out += first_row_ ? "\n" : ",\n";
      json_row(row, feature, out);
      break;
  }
  first_row_ = false;
}

void RowWriter::end(std::string& out) const {
  if (format_ == Format::json) out += first_row_ ? "]\n" : "\n]\n";
}

void RowWriter::text_row(const MarsRow& row, std::string_view feature, std::string& out) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column c = columns_[i];
    if (i > 0) out += "  ";
    const std::size_t start = out.size();
    const bool last = i + 1 == columns_.size();
    switch (c) {
      case Column::utc:
        out += format_iso8601(to_the_second(row.ut));
        break;
      case Column::local:
        out +=
            format_local_iso8601(to_the_second(row.ut), cli::zone_offset_seconds_at(zone_, row.ut));
        break;
      case Column::feature:
        out.append(feature);
        break;
      default: {
        const std::size_t width = text_width(c);
        std::string number;
        append_text_number(c, column_value(row, c), number);
        if (number.size() < width) out.append(width - number.size(), ' ');
        out += number;
      }
    }
    if (is_text_column(c) && !last) pad_to(out, start, text_width(c));
  }
  out += '\n';
}

void RowWriter::csv_row(const MarsRow& row, std::string_view feature, std::string& out) const {
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column c = columns_[i];
    if (i > 0) out += ',';
    switch (c) {
      case Column::utc:
        out += format_iso8601(row.ut);
        break;
      case Column::local:
        out += format_local_iso8601(row.ut, cli::zone_offset_seconds_at(zone_, row.ut));
        break;
      case Column::feature:
        append_csv_text(feature, out);
        break;
      default: {
        const double x = column_value(row, c);
        if (std::isfinite(x)) append_shortest(x, out);
      }
    }
  }
  out += "\r\n";
}

void RowWriter::json_row(const MarsRow& row, std::string_view feature, std::string& out) const {
  out += '{';
  for (std::size_t i = 0; i < columns_.size(); ++i) {
    const Column c = columns_[i];
    if (i > 0) out += ',';
    out += '"';
    out.append(column_name(c));
    out += "\":";
    switch (c) {
      case Column::utc:
        append_json_text(format_iso8601(row.ut), out);
        break;
      case Column::local:
        append_json_text(format_local_iso8601(row.ut, cli::zone_offset_seconds_at(zone_, row.ut)),
                         out);
        break;
      case Column::feature:
        append_json_text(feature, out);
        break;
      default: {
        const double x = column_value(row, c);
        if (std::isfinite(x)) {
          append_shortest(x, out);
        } else {
          out += "null";
        }
      }
    }
  }
  out += '}';
}

}  // namespace mars::table
