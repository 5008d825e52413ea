// A tiny stand-in host for the fuzz targets and the seed writer: a fixed image list and an
// envelope service with a stream format of its own, which it validates when loading.
#pragma once

#include <cstddef>

#include "record/mapper_instance.h"

namespace fuzzhost {

// Puts the fake services into the module state.
void install();

// Envelopes created and not yet destroyed.
std::size_t liveEnvelopes();

// An envelope with `keys` keys of `values` values, fields derived from `seed`.
host::EnvelopeHandle makeEnvelope(int keys, int values, double seed);

// Destroys the record's envelopes and frees its first spectrumCount blocks, then the record.
void release(velluto::MapperInstance *record);

// Stops the process so that libFuzzer reports the input: a broken invariant.
[[noreturn]] void broken(const char *what);

}  // namespace fuzzhost
