// JSON written for people to read on: whatever fits on a line is written on one, the rest one
// member or element a line, members in the order they came.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace edit {

std::string readableJson(const nlohmann::ordered_json &value);

}  // namespace edit
