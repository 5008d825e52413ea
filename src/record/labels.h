// The user-facing labels of the channels and enumerations, and the way back from a label.
#pragma once

#include <optional>
#include <string_view>

#include "record/constants.h"
#include "record/enumerations.h"

namespace velluto {

// One popup's entries: the text as the panel shows it (padding included), the same text
// without its surrounding blanks (as files and messages write it), and the way back.
struct LabelTable {
    const char *const *labels;  // `count` entries, then a null (a choice control's list)
    int count;

    // The entry as shown; null outside the table.
    const char *padded(int index) const;
    // The entry without surrounding blanks; empty outside the table.
    std::string_view trimmed(int index) const;
    // The entry whose trimmed text equals `label` trimmed; nullopt when none does.
    std::optional<int> find(std::string_view label) const;
};

extern const LabelTable kChannelLabels;
extern const LabelTable kCompositeModeLabels;
extern const LabelTable kTextureTypeLabels;
extern const LabelTable kTextureAxisLabels;
extern const LabelTable kSpectrumSourceLabels;

// The channel's name ("Color" ... "Transparency"); channel must lie in 0..5.
inline const char *channelName(int channel) {
    return kChannelLabels.padded(channel);
}

}  // namespace velluto
