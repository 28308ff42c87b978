#pragma once
// The curses key codes of the keys that matter at a question, as the key
// decoder names them (see console/key_decoder.hpp).

#include "console/key_decoder.hpp"

namespace mars {

// KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_HOME, KEY_END, KEY_DC,
// KEY_BACKSPACE, KEY_ENTER and KEY_RESIZE as their FunctionKey; every other
// code as FunctionKey::other.
FunctionKey function_key_of_curses(int code);

}  // namespace mars
