// Key lists of host envelopes.
#include "hostsim/envelope_keys.h"

#include <algorithm>

namespace hostsim {

// An envelope owns its keys as a singly linked list, and keyCount has to match the links.
// insertKey and copyEnvelope hold a pointer to the link they will write, so the empty list needs
// no special case.
int boundedValueCount(const host::Envelope &envelope) {
    // The plug-in writes this word itself when it reads a preset; never trust it as an index.
    return std::clamp(envelope.valueCount, 1, host::kMaxEnvelopeValues);
}

void insertKey(host::Envelope &envelope, host::EnvelopeKey *key) {
    if (key == nullptr) return;
    host::EnvelopeKey **place = &envelope.firstKey;
    while (*place != nullptr && (*place)->frame <= key->frame) place = &(*place)->next;
    // Adding frame 12 to keys at 0, 12 and 24 puts the new key after the existing 12.
    key->next = *place;
    *place = key;
    ++envelope.keyCount;
}

void releaseKeys(host::Envelope &envelope) {
    host::EnvelopeKey *key = envelope.firstKey;
    while (key != nullptr) {
        host::EnvelopeKey *next = key->next;
        delete key;
        key = next;
    }
    envelope.firstKey = nullptr;
    envelope.keyCount = 0;
}

void copyEnvelope(const host::Envelope &from, host::Envelope &to) {
    // Without this test a self-copy would delete the very keys it is about to read.
    if (&from == &to) return;
    releaseKeys(to);
    to.headerWord = from.headerWord;
    to.valueCount = from.valueCount;
    to.trailerWord = from.trailerWord;
    host::EnvelopeKey **tail = &to.firstKey;
    for (const host::EnvelopeKey *key = from.firstKey; key != nullptr; key = key->next) {
        *tail = new host::EnvelopeKey(*key);
        (*tail)->next = nullptr;
        tail = &(*tail)->next;
        ++to.keyCount;
    }
}

}  // namespace hostsim
