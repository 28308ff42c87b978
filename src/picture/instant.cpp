#include "picture/instant.hpp"

namespace mars {

std::string universal_time_text(Micros m) {
  std::string text = format_iso8601(m);  // ...THH:MM:SSZ
  const std::size_t t = text.find('T');
  if (t != std::string::npos) text[t] = ' ';
  if (!text.empty() && text.back() == 'Z') text.pop_back();
  return text + " UT";
}

}  // namespace mars
