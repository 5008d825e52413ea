// Prints JSON for people: objects one key a line, arrays of plain values on one line.
#pragma once

#include <string>

#include "stored_value_json.h"

namespace preset_tool {

// The document with two-blank indents and a final newline.
std::string layoutJson(const OrderedJson &value);

}  // namespace preset_tool
