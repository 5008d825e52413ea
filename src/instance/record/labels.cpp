/*
 * Holds the label tables and finds the position of a label in one of them. That position is the
 * answer of indexOfLabel, so reordering a table changes the result for the same text. "Color" is 0
 * among the channels but 11 among the composite modes, so the caller has to pass the matching
 * table.
 */
#include "instance/record/labels.h"

namespace velluto {

const char *const kChannelNames[6] = {"Color",    "Luminosity",   "Diffuse",
                                      "Specular", "Reflectivity", "Transparency"};

const char *const kCompositeModeLabels[kCompositeModeCount] = {
    "Normal", "Multiply", "Screen", "Overlay",    "Difference", "Addition",  "Subtract",
    "Darken", "Lighten",  "Hue",    "Saturation", "Color",      "Luminosity"};

// "Planer" is the label users know; it stays as it is.
const char *const kTextureTypeLabels[kTextureTypeCount] = {
    "Planer Image Map", "Cylindrical Image Map", "Spherical Image Map", "Cubic Image Map",
    "Smooth Cubic Image Map"};

const char *const kTextureAxisLabels[kTextureAxisCount] = {
    "       X Axis       ", "       Y Axis       ", "       Z Axis       "};

const char *const kSpectrumSourceLabels[kSpectrumSourceCount] = {"  Velluto  INPUT  ",
                                                                 "  Chromavale  (MASTER Mode)  "};

namespace {

// Strips spaces only, not tabs. The result is a view into `text`, whose characters must outlive
// it. For "  ab " first is 2, last is 3 and the length is 2.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

}  // namespace

std::optional<int> indexOfLabel(const char *const *labels, int count, std::string_view label) {
    const std::string_view wanted = trimmed(label);
    // The first match wins, and case counts: "x axis" does not find "X Axis".
    for (int i = 0; i < count; ++i) {
        if (trimmed(labels[i]) == wanted) return i;
    }
    return std::nullopt;
}

}  // namespace velluto
