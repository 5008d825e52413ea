/*
 * Holds the fixed label lists and converts between an index and its text. Both directions go
 * through the same trimming, so find() accepts a label with or without its outer padding. An
 * entry's position in its list is its index, so reordering a list changes what existing indices
 * mean.
 */
#include "record/labels.h"

namespace velluto {

namespace {

// Each list ends with a null, as a panel's choice control takes it.
const char *const kChannelTexts[kChannelCount + 1] = {
    "Color", "Luminosity", "Diffuse", "Specular", "Reflectivity", "Transparency", nullptr};

const char *const kCompositeModeTexts[kCompositeModeCount + 1] = {
    "Normal", "Multiply", "Screen", "Overlay",    "Difference", "Addition",   "Subtract",
    "Darken", "Lighten",  "Hue",    "Saturation", "Color",      "Luminosity", nullptr};

// "Planer" is the label users know; it stays as it is.
const char *const kTextureTypeTexts[kTextureTypeCount + 1] = {
    "Planer Image Map", "Cylindrical Image Map",  "Spherical Image Map",
    "Cubic Image Map",  "Smooth Cubic Image Map", nullptr};

const char *const kTextureAxisTexts[kTextureAxisCount + 1] = {
    "       X Axis       ", "       Y Axis       ", "       Z Axis       ", nullptr};

// Trimming leaves inner blanks alone, so the two between "Velluto" and "INPUT" must be present in
// a label for find() to match it.
const char *const kSpectrumSourceTexts[kSpectrumSourceCount + 1] = {
    "  Velluto  INPUT  ", "  Chromavale  (MASTER Mode)  ", nullptr};

std::string_view withoutBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    // An empty or all-blank text ends here; substr would throw if given npos as its start.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    // "  Velluto  INPUT  " has first 2 and last 15, which gives 14 characters.
    return text.substr(first, last - first + 1);
}

}  // namespace

// The extern declarations in the header give these const objects external linkage; without them
// each would be local to this source.
const LabelTable kChannelLabels{kChannelTexts, kChannelCount};
const LabelTable kCompositeModeLabels{kCompositeModeTexts, kCompositeModeCount};
const LabelTable kTextureTypeLabels{kTextureTypeTexts, kTextureTypeCount};
const LabelTable kTextureAxisLabels{kTextureAxisTexts, kTextureAxisCount};
const LabelTable kSpectrumSourceLabels{kSpectrumSourceTexts, kSpectrumSourceCount};

const char *LabelTable::padded(int index) const {
    return index >= 0 && index < count ? labels[index] : nullptr;
}

// The result is a view into the label's own text, not a copy.
std::string_view LabelTable::trimmed(int index) const {
    const char *text = padded(index);
    return text == nullptr ? std::string_view() : withoutBlanks(text);
}

std::optional<int> LabelTable::find(std::string_view label) const {
    const std::string_view wanted = withoutBlanks(label);
    for (int i = 0; i < count; ++i) {
        if (trimmed(i) == wanted) return i;
    }
    return std::nullopt;
}

}  // namespace velluto
