// An envelope of the stand-in host with `keys` keys at frames 0, 1, ..., key k holding k.
#pragma once

#include "hostsim/host.h"

namespace testing_records {

inline host::EnvelopeHandle envelopeWithKeys(hostsim::Host &host, int keys) {
    const host::EnvelopeHandle e = host.envelopes().create();
    for (int k = 0; k < keys; ++k) {
        const double value[host::kMaxEnvelopeValues] = {double(k)};
        host.envelopes().addKey(e, k, value);
    }
    return e;
}

}  // namespace testing_records
