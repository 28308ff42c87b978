#pragma once
// The script front end.

#include <cstdio>
#include <memory>

#include "console/console.hpp"

namespace mars {

// Answers read line by line from `in`; every screen printed to `out` as
// UTF-8 text when it is cleared and when the console is destroyed: 25 rows,
// trailing blanks removed, then a line holding only a form feed.
std::unique_ptr<Console> make_script_console(std::FILE* in, std::FILE* out);

}  // namespace mars
