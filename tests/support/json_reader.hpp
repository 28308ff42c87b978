#pragma once
// A small JSON parser for the tests (RFC 8259: objects, arrays, strings with
// their escapes, numbers, true, false, null). Numbers are read by strtod, so a
// shortest round-trip number reads back to the double that was written.
// Throws std::runtime_error on malformed text or text after the value.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mars::test {

struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;  // in the order written

struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
               std::shared_ptr<JsonObject>>
      value;
  bool is_number() const { return std::holds_alternative<double>(value); }
  bool is_string() const { return std::holds_alternative<std::string>(value); }
  double number() const { return std::get<double>(value); }
  const std::string& string() const { return std::get<std::string>(value); }
  const JsonArray& array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
  const JsonObject& object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
  // The member `key` of an object; throws when absent.
  const JsonValue& operator[](const std::string& key) const;
};

JsonValue read_json(std::string_view text);

}  // namespace mars::test
