#include "config/settings_dialogue.hpp"

#include <memory>
#include <string>
#include <vector>

#include "base/text_to_number.hpp"
#include "config/settings_reader.hpp"

namespace mars {
namespace {

constexpr std::string_view kReadName = "mars.cfg";
constexpr std::string_view kHeaderWritten = "Configuration file for Mars Ephemeris";

// The header and the five items, or nullopt when the file is missing,
// cannot be read or ends too soon. The header row is shown as soon as the
// header has been read, before the items.
std::optional<Settings> read_settings_file(Console& console, SettingsFolder& folder) {
  try {
    const std::unique_ptr<FileByteSource> file = folder.open_for_reading(kReadName);
    if (!file) return std::nullopt;
    return read_settings(*file, [&](const std::string& header) {
      console.print_line("Data read from Mars.Cfg, " + header);
    });  // the file is closed here
  } catch (const SettingsReadError&) {
    return std::nullopt;
  }
}

void show_settings(Console& console, const Settings& s) {
  console.print_line();
  console.print_line("Ephemeris Time - Universal Time ");
  console.print_line("Enter difference in seconds = " + s.et_minus_ut_text);
  console.print_line();
  console.print_line("Time Zone (EDT = 4, EST = 5)");
  console.print_line("Enter Time Zone = " + s.time_zone_text);
  console.print_line();
  console.print_line("Latitude Grid Interval = " + s.latitude_step_text);
  console.print_line("Longitude Grid Interval = " + s.longitude_step_text);
  console.print_line();
  console.print_line("Flattening Factor = (EGA ~ .71, CGA ~ .41) = " + s.flattening_text);
  console.print_line();
}

// Asks one question; the empty answer takes `fallback`.
std::string ask_with_default(Console& console, std::string_view prompt, std::string_view fallback) {
  std::string answer = console.input_text(prompt);
  if (answer.empty()) answer = fallback;
  return answer;
}

}  // namespace

void run_settings_dialogue(Console& console, SettingsFolder& folder, bool cga_fallback) {
  console.print_line();
  // The way the file is replaced is settled before the first question, so a
  // file that cannot be written stops the program before anything is asked;
  // the answers are all collected before anything is written.
  FileReplacement file = folder.begin_replacement(kSettingsFileName);
  std::vector<std::string> lines = {std::string(kHeaderWritten)};
  console.print_line("Ephemeris Time - Universal Time (1990 value 57 seconds)");
  lines.push_back(ask_with_default(console, "Enter difference in seconds ", ".57"));
  console.print_line("Time Zone (EDT = 4, EST = 5)");
  lines.push_back(ask_with_default(console, "Enter Time Zone", "5"));
  lines.push_back(ask_with_default(console, "Latitude Grid Interval", "15"));
  lines.push_back(ask_with_default(console, "Longitude Grid Interval ", "15"));
  console.print_line();
  lines.push_back(ask_with_default(
      console,
      "Flattening Factor (Try for EGA Screen .73, CGA .41) = ", cga_fallback ? ".41" : ".73"));
  for (const std::string& line : lines) file.write_line(line);
  file.commit();
  console.clear_screen();
}

std::optional<Settings> load_settings(Console& console, SettingsFolder& folder, bool cga_fallback) {
  console.clear_screen();
  std::optional<Settings> read = read_settings_file(console, folder);
  if (!read) {
    console.clear_screen();
    console.print_line("     Mars.Cfg not found, or corrupt, enter data for new .cfg file");
    run_settings_dialogue(console, folder, cga_fallback);
    return std::nullopt;
  }
  Settings settings = std::move(*read);
  show_settings(console, settings);
  const std::string answer = console.input_text("Run with these values (Y/n) ");
  if (answer == "n" || answer == "N") {
    run_settings_dialogue(console, folder, cga_fallback);
    return std::nullopt;
  }
  settings.time_zone_hours = text_to_number(settings.time_zone_text);
  settings.latitude_step_degrees = text_to_number(settings.latitude_step_text);
  settings.longitude_step_degrees = text_to_number(settings.longitude_step_text);
  settings.flattening = text_to_number(settings.flattening_text);
  return settings;
}

}  // namespace mars
