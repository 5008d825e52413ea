// The envelope service's own stream format, written to and read from object I/O states.
//
// Little-endian: the magic "HENV", int32 format version, then int32 key count, header word,
// value count and trailer word; then per key int32 frame, int32 linear, three doubles
// (tension, continuity, bias), the 64-bit link word and value-count doubles.
#pragma once

#include <cstddef>

#include "host/envelope.h"
#include "host/io_state.h"

namespace hostsim {

inline constexpr int kEnvelopeFormatVersion = 1;
inline constexpr int kMaxStreamedKeys = 10000;
inline constexpr std::size_t kEnvelopeStreamHeaderBytes = 24;

// Bytes one key of `valueCount` values takes in the stream.
constexpr std::size_t envelopeStreamKeyBytes(int valueCount) {
    return 4 + 4 + 3 * 8 + 8 + 8 * static_cast<std::size_t>(valueCount);
}

// Writes nothing in a mode other than object data.
void saveEnvelope(const host::Envelope &envelope, const host::SaveState &state);

// Replaces the envelope by the one in the stream; 1 when it was whole. A short or bad stream
// answers 0 and leaves the envelope empty with one value per key. In a mode other than object
// data nothing is read, the envelope stays as it was and the answer is 0.
int loadEnvelope(host::Envelope &envelope, const host::LoadState &state);

}  // namespace hostsim
