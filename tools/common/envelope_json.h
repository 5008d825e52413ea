// Envelopes written as keys: [{"frame": 1, "value": 0}, {"frame": 30, "values": [..]}, ...].
#pragma once

#include <string>

#include "host/envelope.h"
#include "json_reader.h"

namespace tools {

// Creates an envelope of `valueCount` values from the keys in `keys` (frames rising). Null,
// with the problem in `diagnostics`, when the keys are unsound or no envelope can be had.
host::EnvelopeHandle readEnvelope(const Json &keys, const std::string &pointer, int valueCount,
                                  const host::EnvelopeService *service, Diagnostics &diagnostics);

// The keys of `envelope` in the same form.
Json envelopeToJson(host::EnvelopeHandle envelope);

}  // namespace tools
