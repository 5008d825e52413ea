// Who releases the envelopes and spectrum blocks the panel makes. The working copy is a byte
// copy, so what the instance held when the panel opened is shared with it (and with any copy
// the host made of the instance): those are never released by the panel. Whatever the panel
// made while open is referred to by the working copy alone, so it is released as soon as it
// leaves the working copy, and on Cancel; on OK it becomes the instance's.
#pragma once

#include "host/envelope.h"
#include "instance/record/mapper_instance.h"

namespace velluto {

// Remembers the envelopes and blocks `instance` refers to as the panel opens.
void rememberInstanceParts(const MapperInstance &instance);

// Releases `envelope` (or `block`) that has just left the working copy, unless the instance
// held it when the panel opened or the working copy still refers to it.
void releaseLeftEnvelope(host::EnvelopeHandle envelope);
void releaseLeftBlock(SpectrumBlock *block);

// The envelopes and blocks of a record, for finding afterwards which of them left it.
struct RecordParts {
    host::EnvelopeHandle envelopes[kEnvelopeSlotCount];
    SpectrumBlock *blocks[kSpectrumCapacity];
    int blockCount;
};
void collectParts(const MapperInstance &record, RecordParts &parts);
// Releases what `before` held and the working copy no longer does (see releaseLeft...).
void releasePartsThatLeft(const RecordParts &before);

// Cancel: releases everything the working copy refers to that the instance did not hold.
void releasePanelMadeParts();
// Forgets the instance's parts once the panel has closed.
void forgetInstanceParts();

}  // namespace velluto
