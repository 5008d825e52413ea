// Reading and writing preset files "*.vlt" for a record (the settings panel's working copy).
#pragma once

#include <cstddef>
#include <string>

#include "persistence/preset_data.h"
#include "record/mapper_instance.h"

namespace velluto {

// A new envelope of the service holding the stored keys; null when the service or memory
// fails.
host::EnvelopeHandle envelopeFromPreset(const PresetEnvelope &stored,
                                        const host::EnvelopeService &service);

// The record's stored settings, blocks and envelopes as plain values.
void presetFromRecord(const MapperInstance &record, PresetData &out);

// Writes the record's preset file, image names as the record holds them. Answers the empty
// string on success, else a message naming the file.
std::string writePresetFile(const MapperInstance &record, const char *path);

// Reads a preset file into the record: every stored field, new spectrum blocks and new
// envelopes through `envelopes` (the record's earlier ones are dropped, see
// record_ownership.h). Resolves no image and rebuilds no table, and leaves the version as it
// was. On any fault the record is left exactly as it was and the answer names the file and the
// fault; on success the answer is empty.
std::string readPresetFile(MapperInstance &record, const char *path,
                           const host::EnvelopeService *envelopes);

// The same for a preset already in memory; `label` names it in the answer.
std::string readPresetBytes(MapperInstance &record, const unsigned char *bytes, std::size_t size,
                            const char *label, const host::EnvelopeService *envelopes);

}  // namespace velluto
