// The user-facing labels of the channels and enumerations, and the way back from a label.
#pragma once

#include <optional>
#include <string_view>

#include "instance/record/enumerations.h"

namespace velluto {

extern const char *const kChannelNames[6];
extern const char *const kCompositeModeLabels[kCompositeModeCount];
extern const char *const kTextureTypeLabels[kTextureTypeCount];
extern const char *const kTextureAxisLabels[kTextureAxisCount];
extern const char *const kSpectrumSourceLabels[kSpectrumSourceCount];

// Index of `label` in `labels`, comparing with surrounding blanks ignored; nullopt if absent.
std::optional<int> indexOfLabel(const char *const *labels, int count, std::string_view label);

}  // namespace velluto
