// The instance's stream inside object files (version 210; 120, 150 and 200 still read).
#pragma once

#include "host/envelope.h"
#include "host/io_state.h"
#include "record/mapper_instance.h"

namespace velluto {

// Refreshes the image and reference object names from the handles the record holds, then
// writes the stream.
void saveInstance(MapperInstance &instance, const host::SaveState &state);

// Writes the record's stream as the record stands, in mode 0 only: the version it holds, its
// first spectrumCount blocks (which must lie in 1..1024 for versions from 200) and each
// envelope through `envelopes` (stored as absent without one). Needs nothing of the module, so
// a tool can write streams that the loaded module then reads.
void writeInstanceStream(const MapperInstance &instance, const host::SaveState &state,
                         const host::EnvelopeService *envelopes);

// Reads a stream into the record as load does, envelopes through `envelopes`, but resolves no
// image and rebuilds no table; answers whether the stream was taken. Needs nothing of the
// module, so a tool can read what the loaded module saved.
bool readInstanceStream(MapperInstance &record, const host::LoadState &state,
                        const host::EnvelopeService *envelopes);

// Answers whether the stream was taken; a short or malformed one leaves the settings as they
// were (the host's callback reports nothing either way, the tools do).
bool loadInstance(MapperInstance &instance, const host::LoadState &state);

}  // namespace velluto
