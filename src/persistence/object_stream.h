// The instance's stream inside object files (version 210; 120, 150 and 200 still read).
#pragma once

#include "host/envelope.h"
#include "host/io_state.h"
#include "record/mapper_instance.h"

namespace velluto {

// Writes the record's stream as the record stands, in mode 0 only: the version it holds, its
// first spectrumCount blocks (which must lie in 1..1024 for versions from 200) and each
// envelope through `envelopes` (stored as absent without one). Needs nothing of the module, so
// a tool can write streams that the loaded module then reads.
void writeInstanceStream(const MapperInstance &instance, const host::SaveState &state,
                         const host::EnvelopeService *envelopes);

// Reads a stream into the record, envelopes through `envelopes`, but resolves no image and
// rebuilds no table; answers whether the stream was taken. A short or malformed stream leaves
// the record as it was; a taken one drops the blocks and envelopes it replaces (through
// `envelopes`). Needs nothing of the module, so a tool can read what the loaded module saved.
bool readInstanceStream(MapperInstance &record, const host::LoadState &state,
                        const host::EnvelopeService *envelopes);

}  // namespace velluto
