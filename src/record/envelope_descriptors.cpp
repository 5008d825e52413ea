#include "record/envelope_descriptors.h"

namespace velluto {

// "Difuse" is the entry name the envelope editor has always shown for Diffuse.
host::EnvelopeDescriptor envelopeDescriptors[kEnvelopeDescriptorCount] = {
    {nullptr, "Envelope: Texture Opacity", {{"Texture Opacity", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Edge Opacity", {{"Edge Opacity", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Edge Threshold", {{"Edge Threshold", 0.0f, 1.0f}}},
    {nullptr,
     "Envelope: Texture Velocity",
     {{"X Velocity", -0.1f, 0.1f}, {"Y Velocity", -0.1f, 0.1f}, {"Z Velocity", -0.1f, 0.1f}}},
    {nullptr,
     "Envelope: Image Warp",
     {{"Horizontal Warp", -100.0f, 100.0f}, {"Vertical Warp", -100.0f, 100.0f}}},
    {nullptr,
     "Envelope: Color Adjustment",
     {{"Brightness", -100.0f, 100.0f},
      {"Contrast", -100.0f, 100.0f},
      {"Hue", -360.0f, 360.0f},
      {"Saturation", -100.0f, 100.0f},
      {"Lightness", -100.0f, 100.0f}}},
    {nullptr, "Envelope: Spectrum Morph", {{"Spectrum Morph", 0.0f, 4.0f}}},
    {nullptr, "Envelope: Color Morph", {{"Color Morph", 0.0f, 4.0f}}},
    {nullptr, "Envelope: Luminosity", {{"Luminosity", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Diffuse", {{"Difuse", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Specular", {{"Specular", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Reflectivity", {{"Reflectivity", 0.0f, 100.0f}}},
    {nullptr, "Envelope: Transparency", {{"Transparency", 0.0f, 100.0f}}},
};

int entryCount(const host::EnvelopeDescriptor &descriptor) {
    int count = 0;
    while (count < host::kMaxEnvelopeValues && descriptor.entries[count].name != nullptr) ++count;
    return count;
}

}  // namespace velluto
