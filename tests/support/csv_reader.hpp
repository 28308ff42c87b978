#pragma once
// A reader of RFC 4180 CSV for the tests: records ended by CRLF, fields
// separated by commas, a field in double quotes may hold commas, line ends
// and doubled quotes. Throws std::runtime_error on text that breaks the rules
// (a bare LF, a quote inside an unquoted field, text after a closing quote).

#include <string>
#include <string_view>
#include <vector>

namespace mars::test {

using CsvRecord = std::vector<std::string>;
std::vector<CsvRecord> read_csv(std::string_view text);

}  // namespace mars::test
