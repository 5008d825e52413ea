// The tools' exit statuses: 0 on success (and for --help), 1 when the user declined (Cancel),
// 2 for bad input, a command-line mistake included, said in one line that starts with the
// tool's name, 3 when the tool could not do what was asked (the module would not load, a file
// could not be written).
#pragma once

#include <optional>
#include <string>

#include <CLI/CLI.hpp>

namespace tools {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitDeclined = 1;
inline constexpr int kExitBadInput = 2;
inline constexpr int kExitFailure = 3;

// Parses; answers the status to end with (help printed: 0; a mistake reported: 2), or none
// when the tool goes on. An unknown subcommand is named as one.
std::optional<int> parseCommandLine(CLI::App &app, const std::string &tool, int argc, char **argv);

// A whole number `text` within minimum..maximum, or the message "<option>: expected ...".
std::string parseWholeNumber(const std::string &option, const std::string &text, long minimum,
                             long maximum, long &value);

}  // namespace tools
