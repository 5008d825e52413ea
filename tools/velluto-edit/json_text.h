// JSON written for people to read on: whatever fits on a line is written on one, the rest one
// member or element a line, members in the order they came.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace edit {

std::string readableJson(const nlohmann::ordered_json &value);

// All on one line, with a blank after each comma and colon.
std::string compactJson(const nlohmann::ordered_json &value);

// The same for a value placed inside a text: its lines after the first start with `indent`
// (the indentation of the line it starts on) and nest `unit` blanks deeper each level; `used`
// is how much of its first line is already taken. No newline after it.
std::string readableJsonAt(const nlohmann::ordered_json &value, const std::string &indent,
                           std::size_t used, int unit);

}  // namespace edit
