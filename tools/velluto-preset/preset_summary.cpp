// Summarising a preset for people.
#include "preset_summary.h"

#include <cstring>
#include <sstream>

#include "preset_fields.h"
#include "record/labels.h"

namespace preset_tool {

namespace {

using velluto::kChannelCount;

// The label, or the field's name and the number when the value has no label.
std::string labelText(long value, const velluto::LabelTable &labels, const char *field) {
    // labelledToJson answers with a string only when the table has a label. A value of -1 has
    // none, so for the field "compositeMode" the text becomes "compositeMode -1".
    const OrderedJson label = labelledToJson(value, labels);
    return label.is_string() ? label.get<std::string>()
                             : std::string(field) + " " + std::to_string(value);
}

// A name may fill its field with no terminator, so the length is limited by the width.
std::string textOf(const char *field, std::size_t width) {
    return std::string(field, strnlen(field, width));
}

// Either an image name or the switch to ignore the image is enough. Other settings of the channel,
// such as an alpha image or an opacity, do not count by themselves, so a channel with only those
// is left out of the summary.
bool inUse(const MapperInstance &m, int c) {
    return m.textureImageName[c][0] != '\0' || m.ignoreImage[c] != 0;
}

// Meant for channels that pass inUse: if the image is not ignored, the channel then has an image
// name, and the quotes below are not empty.
std::string channelLine(const MapperInstance &m, int c) {
    std::ostringstream line;
    line << "  " << velluto::channelName(c) << ": ";
    if (m.ignoreImage[c] != 0) {
        // The colour channel has no single fixed value to show; its replacement for the image is
        // the key colours.
        if (c == velluto::kColor) {
            line << "key colours instead of the image";
        } else {
            line << "fixed value " << m.fixedValue[c] << " % instead of the image";
        }
    } else {
        line << "image \"" << textOf(m.textureImageName[c], velluto::kImageNameSize) << "\"";
    }
    const std::string alpha = textOf(m.alphaImageName[c], velluto::kImageNameSize);
    // The alpha image, the alpha spectrum and the reference object are mentioned only when set, so
    // a plain channel gives a short line.
    if (!alpha.empty()) line << ", alpha \"" << alpha << "\"";
    line << "; " << labelText(m.compositeMode[c], velluto::kCompositeModeLabels, "compositeMode")
         << ", " << labelText(m.textureType[c], velluto::kTextureTypeLabels, "textureType") << ", "
         << labelText(m.textureAxis[c], velluto::kTextureAxisLabels, "textureAxis") << "; opacity "
         << m.textureOpacity[c] << " %";
    if (m.useAlphaSpectrum[c] != 0) line << "; alpha spectrum";
    const std::string reference = textOf(m.referenceObjectName[c], velluto::kObjectNameSize);
    if (!reference.empty()) line << "; reference \"" << reference << "\"";
    return line.str();
}

// Joins the envelopes into one line, for example "a of b (1 key), c (3 keys)", where c is an
// instance-wide slot and so has no channel.
std::string envelopesLine(const velluto::PresetData &preset) {
    std::ostringstream line;
    int listed = 0;
    for (int e = 0; e < velluto::kEnvelopeSlotCount; ++e) {
        const velluto::PresetEnvelope &entry = preset.envelopes[static_cast<std::size_t>(e)];
        // Slots with any other flag are passed over, including those with an unusual flag that the
        // JSON dump does keep.
        if (entry.flag != velluto::kPresetEnvelopePresent) continue;
        const EnvelopePlace place = envelopePlace(e);
        // `listed` is raised as it is tested, so the comma appears before each envelope but the
        // first, and the final count tells whether to answer "none".
        line << (listed++ == 0 ? "" : ", ") << place.name;
        if (place.channel >= 0) line << " of " << velluto::channelName(place.channel);
        line << " (" << entry.keys.size() << (entry.keys.size() == 1 ? " key)" : " keys)");
    }
    return listed == 0 ? "none" : line.str();
}

}  // namespace

std::string presetSummary(const velluto::PresetData &preset, const std::string &fileName,
                          std::size_t fileBytes) {
    const MapperInstance &m = *preset.settings;
    std::ostringstream out;
    out << fileName << ": Velluto preset, version " << m.version << ", " << fileBytes << " bytes\n";
    std::string used;
    for (int c = 0; c < kChannelCount; ++c) {
        // Uses the same test as the loop below, so the channels named here are those that get a
        // line of their own.
        if (inUse(m, c)) used += (used.empty() ? "" : ", ") + std::string(velluto::channelName(c));
    }
    out << "Channels in use: " << (used.empty() ? "none" : used) << "\n";
    for (int c = 0; c < kChannelCount; ++c) {
        if (inUse(m, c)) out << channelLine(m, c) << "\n";
    }
    // Shows the number of blocks held, not the spectrumCount stored in the settings, as the JSON
    // dump does.
    out << "Spectrum: " << preset.blocks.size()
        << (preset.blocks.size() == 1 ? " block" : " blocks") << ", source "
        << labelText(m.spectrumSource, velluto::kSpectrumSourceLabels, "spectrumSource") << ", "
        << (m.dynamicMorph != 0 ? "dynamic morph" : "table morph") << "\n";
    out << "Colour adjustment: hue " << m.hue << ", lightness " << m.lightness << ", saturation "
        << m.saturation << "\n";
    out << "Envelopes: " << envelopesLine(preset) << "\n";
    if (!preset.trailing.empty()) {
        out << "Trailing bytes: " << preset.trailing.size() << " after the end of the layout\n";
    }
    return out.str();
}

}  // namespace preset_tool
