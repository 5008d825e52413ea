// The three commands of velluto-preset, apart from the command line so that tests can run
// them. Each writes its result to `out`, problems to `err`, and answers the exit status.
#pragma once

#include <ostream>
#include <string>

namespace preset_tool {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitWriteFailed = 3;  // as the other tools: 1 is a user's Cancel
// A missing, damaged or foreign preset, or a JSON document that does not describe one.
inline constexpr int kExitBadInput = 2;

int dumpPreset(const std::string &presetPath, std::ostream &out, std::ostream &err);
int buildPreset(const std::string &jsonPath, const std::string &presetPath, std::ostream &err);
int summarisePreset(const std::string &presetPath, std::ostream &out, std::ostream &err);

}  // namespace preset_tool
