// Key lists of host envelopes: insertion in frame order, deep copies and release.
#pragma once

#include "host/envelope.h"

namespace hostsim {

// Values per key, brought into 1..16 whatever the record holds.
int boundedValueCount(const host::Envelope &envelope);

// Links `key` after every key of a lower or equal frame; the envelope owns it from now on.
void insertKey(host::Envelope &envelope, host::EnvelopeKey *key);

// Deletes every key and leaves the envelope with none.
void releaseKeys(host::Envelope &envelope);

// Makes `to` a deep copy of `from`: words, value count and every key with its link word.
void copyEnvelope(const host::Envelope &from, host::Envelope &to);

}  // namespace hostsim
