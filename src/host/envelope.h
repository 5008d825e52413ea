// "EnvelopeHandler": animated values owned by the host, and the records it exposes.
#pragma once

#include <cstddef>

#include "host/io_state.h"
#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kEnvelopeHandlerName = "EnvelopeHandler";

inline constexpr int kMaxEnvelopeValues = 16;

// One key. The service links keys through `next`; the other words belong to the service.
struct EnvelopeKey {
    void *link;
    EnvelopeKey *next;
    double values[kMaxEnvelopeValues];
    double tension;
    double continuity;
    double bias;
    int linear;  // 1: straight segment towards the next key
    int frame;   // the key's frame number
};

// What an envelope handle points at.
struct Envelope {
    EnvelopeKey *firstKey;
    int keyCount;
    int headerWord;   // opaque to the plug-in
    int valueCount;   // values per key, 1..16
    int trailerWord;  // opaque to the plug-in
};

using EnvelopeHandle = Envelope *;

struct EnvelopeDescriptor;

// Results of the editor.
inline constexpr int kEditDeleted = -1;
inline constexpr int kEditCancelled = 0;
inline constexpr int kEditAccepted = 1;

struct EnvelopeService {
    ReservedSlot reserved0;                                // 0
    EnvelopeHandle (*create)(int *errorCode);              // 1
    void (*destroy)(EnvelopeHandle envelope);              // 2
    void (*copy)(EnvelopeHandle from, EnvelopeHandle to);  // 3
    ReservedSlot reserved4;                                // 4
    ReservedSlot reserved5;                                // 5
    // Writes one double per value of the envelope, at `time` in seconds.
    void (*evaluate)(EnvelopeHandle envelope, double time, double *values);      // 6
    int (*edit)(EnvelopeHandle envelope, const EnvelopeDescriptor *descriptor);  // 7
    // Reads the envelope's own data from the state; answers 1 when it was whole, else 0.
    int (*load)(EnvelopeHandle envelope, const LoadState *state);   // 8
    void (*save)(EnvelopeHandle envelope, const SaveState *state);  // 9
    ReservedSlot reserved10;                                        // 10
    // The service takes ownership of `key` (allocated with operator new).
    void (*addKey)(EnvelopeHandle envelope, EnvelopeKey *key);  // 11
};

HOST_ASSERT_SLOT(EnvelopeService, create, 1);
HOST_ASSERT_SLOT(EnvelopeService, destroy, 2);
HOST_ASSERT_SLOT(EnvelopeService, copy, 3);
HOST_ASSERT_SLOT(EnvelopeService, evaluate, 6);
HOST_ASSERT_SLOT(EnvelopeService, edit, 7);
HOST_ASSERT_SLOT(EnvelopeService, load, 8);
HOST_ASSERT_SLOT(EnvelopeService, save, 9);
HOST_ASSERT_SLOT(EnvelopeService, addKey, 11);

// The editor's description of an envelope: a title and up to sixteen named value ranges.
struct EnvelopeEntry {
    const char *name;  // null ends the list
    float minimum;
    float maximum;
};

struct EnvelopeDescriptor {
    const void *services;  // the panel services, set before the editor sees it
    const char *title;
    EnvelopeEntry entries[kMaxEnvelopeValues];
};

static_assert(offsetof(EnvelopeDescriptor, entries) == 2 * sizeof(void *));
static_assert(sizeof(EnvelopeEntry) == sizeof(void *) + 2 * sizeof(float));

}  // namespace host

// On the host's own 32-bit platform the descriptor is the 200-byte record the editor expects.
static_assert(sizeof(void *) != 4 || sizeof(host::EnvelopeDescriptor) == 200);
