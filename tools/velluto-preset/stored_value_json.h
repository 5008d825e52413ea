// JSON forms of single stored values that must come back bit for bit: flags and enumerations
// that may hold any number, doubles that may not be finite, byte runs as hex, and texts with
// whatever lies after their terminator.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "json_reader.h"

namespace preset_tool {

using tools::Diagnostics;
using tools::Json;
// Dumps keep the file's field order.
using OrderedJson = nlohmann::ordered_json;

inline constexpr long kInt32Min = -2147483648L;
inline constexpr long kInt32Max = 2147483647L;
inline constexpr long kUint8Max = 255;

// true/false for 0 and 1, the number itself for anything else.
OrderedJson flagToJson(long value);
// The label (without its padding) when the value has one, else the number.
OrderedJson labelledToJson(long value, const velluto::LabelTable &labels);
// A number; infinities as "inf"/"-inf", NaN as "nan" or, for any other bit pattern than the
// usual quiet NaN, "nan:" and its sixteen hex digits.
OrderedJson doubleToJson(double value);
std::string hexOf(const unsigned char *bytes, std::size_t count);

// Each reader answers false, with the problem recorded at `pointer`, when the value does not
// fit; `out` is then unchanged.
bool readWhole(const Json &value, const std::string &pointer, Diagnostics &d, long minimum,
               long maximum, long &out);
bool readFlag(const Json &value, const std::string &pointer, Diagnostics &d, long minimum,
              long maximum, long &out);
bool readLabelled(const Json &value, const std::string &pointer, Diagnostics &d,
                  const velluto::LabelTable &labels, long minimum, long maximum, long &out);
bool readDouble(const Json &value, const std::string &pointer, Diagnostics &d, double &out);
// Hex digits, two per byte, at most `maximum` bytes.
bool readHex(const Json &value, const std::string &pointer, Diagnostics &d, std::size_t maximum,
             std::vector<unsigned char> &out);

// A fixed-width text field. `name` holds the text up to its terminator, as a string when it
// is UTF-8 and as {"hex": ...} otherwise; `name`+"Bytes" holds, in hex, the bytes after the
// terminator up to the last non-zero one, and is left out when they are all zero.
void textToJson(const char *field, std::size_t width, const std::string &name, OrderedJson &object);
bool readText(const Json *text, const Json *after, const std::string &textPointer,
              const std::string &afterPointer, Diagnostics &d, char *field, std::size_t width);

}  // namespace preset_tool
