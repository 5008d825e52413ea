// Envelope keys to and from JSON through the host's envelope service.
#include "envelope_json.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools {

namespace {

// Turns a JSON array of keys into a host envelope and back. Reading checks all keys into a local
// list before it asks the service for anything, so a rejected document leaves no half-built
// envelope behind. Writing walks the linked keys and leaves out settings that are zero, which
// reading fills in again as zero.
constexpr long kMaxKeyFrame = 1000000;
constexpr int kMaxKeys = 10000;

}  // namespace

// The caller's valueCount must fit the value array of a key, because it is used unchecked as the
// number of values to write there.
host::EnvelopeHandle readEnvelope(const Json &keys, const std::string &pointer, int valueCount,
                                  const host::EnvelopeService *service, Diagnostics &diagnostics) {
    if (diagnostics.failed()) return nullptr;
    // No keys is an envelope too: the panel makes one when its editor is cancelled on an empty
    // slot, and presets and streams carry it as it is.
    if (!keys.is_array() || keys.size() > kMaxKeys) {
        diagnostics.fail(pointer, "expected an array of up to " + std::to_string(kMaxKeys) +
                                      " keys {\"frame\", \"value\"}");
        return nullptr;
    }
    std::vector<host::EnvelopeKey> read;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // Each key is reported under its own place, such as "/3" for the fourth key of a top-level
        // array.
        ObjectReader r(keys[i], childPointer(pointer, i), diagnostics);
        host::EnvelopeKey key{};
        int frame = 0;
        if (r.require("frame") != nullptr) r.integer("frame", frame, -kMaxKeyFrame, kMaxKeyFrame);
        key.frame = frame;
        const Json *one = r.find("value");
        const Json *many = r.find("values");
        // The two tests are equal when both forms are present or both are missing; either way the
        // key is refused.
        if (r.valid() && (one == nullptr) == (many == nullptr)) {
            diagnostics.fail(r.pointer(), "expected either \"value\" (one number) or \"values\" (" +
                                              std::to_string(valueCount) + " numbers)");
        } else if (one != nullptr && valueCount != 1) {
            diagnostics.fail(r.pointerOf("value"), "expected \"values\" with " +
                                                       std::to_string(valueCount) +
                                                       " numbers: this envelope has " +
                                                       std::to_string(valueCount) + " values");
        } else if (one != nullptr) {
            // Infinite limits mean no range check.
            readNumber(*one, r.pointerOf("value"), diagnostics, key.values[0], -HUGE_VAL, HUGE_VAL);
        } else if (many != nullptr) {
            readNumbers(*many, r.pointerOf("values"), diagnostics, key.values,
                        static_cast<std::size_t>(valueCount), -HUGE_VAL, HUGE_VAL);
        }
        bool linear = false;
        r.boolean("linear", linear);
        key.linear = linear ? 1 : 0;
        r.number("tension", key.tension, -1.0, 1.0);
        r.number("continuity", key.continuity, -1.0, 1.0);
        r.number("bias", key.bias, -1.0, 1.0);
        // finish() must follow all the lookups, since a key not yet asked for would count as
        // unknown.
        if (!r.finish()) return nullptr;
        // Frames must rise strictly: a second key at frame 30 is refused as well as one at 29.
        if (!read.empty() && key.frame <= read.back().frame) {
            diagnostics.fail(r.pointerOf("frame"), "expected a frame after the previous key's (" +
                                                       std::to_string(read.back().frame) + ")");
            return nullptr;
        }
        read.push_back(key);
    }
    // Tested after the keys, so a mistake in the JSON is reported ahead of a missing service.
    if (service == nullptr || service->create == nullptr || service->addKey == nullptr) {
        diagnostics.fail(pointer, "expected no envelope here: no envelope service is available");
        return nullptr;
    }
    int code = 0;
    host::EnvelopeHandle envelope = service->create(&code);
    if (envelope == nullptr) {
        diagnostics.fail(pointer, "the envelope service could not create an envelope");
        return nullptr;
    }
    envelope->valueCount = valueCount;
    // The service receives a separate heap copy of each key, and no pointer to it is kept here.
    for (const host::EnvelopeKey &key : read) service->addKey(envelope, new host::EnvelopeKey(key));
    return envelope;
}

Json envelopeToJson(host::EnvelopeHandle envelope) {
    Json keys = Json::array();
    if (envelope == nullptr) return keys;
    // Keeps the copy below inside the key's value array even if the stored count is damaged; 0 is
    // read as 1.
    const int count = std::clamp(envelope->valueCount, 1, host::kMaxEnvelopeValues);
    // The key count bounds the walk, so a damaged link cannot loop for ever.
    int remaining = envelope->keyCount;
    for (const host::EnvelopeKey *key = envelope->firstKey; key != nullptr && remaining > 0;
         key = key->next, --remaining) {
        Json k = {{"frame", key->frame}};
        // A single value is written as a plain number under "value", a form readEnvelope accepts
        // only when valueCount is 1.
        if (count == 1) {
            k["value"] = key->values[0];
        } else {
            k["values"] = std::vector<double>(key->values, key->values + count);
        }
        // Any non-zero flag is written as true and therefore reads back as 1.
        if (key->linear != 0) k["linear"] = true;
        if (key->tension != 0.0) k["tension"] = key->tension;
        if (key->continuity != 0.0) k["continuity"] = key->continuity;
        if (key->bias != 0.0) k["bias"] = key->bias;
        keys.push_back(k);
    }
    return keys;
}

}  // namespace tools
