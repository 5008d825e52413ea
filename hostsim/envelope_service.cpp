// The stand-in "EnvelopeHandler".
#include "hostsim/envelope_service.h"

#include <algorithm>
#include <vector>

#include "hostsim/envelope_keys.h"
#include "hostsim/envelope_stream.h"
#include "hostsim/host.h"
#include "hostsim/kochanek_bartels.h"

namespace hostsim {

// The entries in the service record are plain functions without a context argument, so they find
// their object through this pointer. It is null while no service is active.
EnvelopeService *EnvelopeService::active_ = nullptr;

// The latest service constructed takes over the entries from any earlier one, which still works
// through its own methods.
EnvelopeService::EnvelopeService() {
    record_.create = &EnvelopeService::createEntry;
    record_.destroy = &EnvelopeService::destroyEntry;
    record_.copy = &EnvelopeService::copyEntry;
    record_.evaluate = &EnvelopeService::evaluateEntry;
    record_.edit = &EnvelopeService::editEntry;
    record_.load = &EnvelopeService::loadEntry;
    record_.save = &EnvelopeService::saveEntry;
    record_.addKey = &EnvelopeService::addKeyEntry;
    active_ = this;
}

EnvelopeService::~EnvelopeService() {
    // The map owns the envelope records, while their keys are a linked list that has to be
    // released separately.
    for (auto &[handle, envelope] : envelopes_) releaseKeys(*envelope);
    // If a newer service has taken over, it stays active: with A built before B, destroying A
    // leaves B in place.
    if (active_ == this) active_ = nullptr;
}

void EnvelopeService::setFramesPerSecond(double framesPerSecond) {
    // A NaN rate also fails this comparison and leaves the old rate.
    if (framesPerSecond > 0.0) framesPerSecond_ = framesPerSecond;
}

host::EnvelopeHandle EnvelopeService::create() {
    // Zero refuses, a positive count runs down and -1 never changes. After failCreation(2) two
    // calls succeed, taking the count from 2 to 0, and the third answers null.
    if (creationsLeft_ == 0) return nullptr;
    if (creationsLeft_ > 0) --creationsLeft_;
    auto envelope = std::make_unique<host::Envelope>();
    envelope->valueCount = 1;
    // Taken before the move, which empties the unique_ptr. The address serves both as the handle
    // and as the map key.
    host::Envelope *handle = envelope.get();
    envelopes_.emplace(handle, std::move(envelope));
    return handle;
}

void EnvelopeService::destroy(host::EnvelopeHandle envelope) {
    // The handle is looked up by address and not dereferenced, so null or a foreign handle is
    // simply ignored.
    const auto found = envelopes_.find(envelope);
    if (found == envelopes_.end()) return;
    // The keys go first, since erasing the entry frees the record that leads to them.
    releaseKeys(*found->second);
    envelopes_.erase(found);
}

bool EnvelopeService::owns(host::EnvelopeHandle envelope) const {
    return envelope != nullptr && envelopes_.count(envelope) != 0;
}

void EnvelopeService::copy(host::EnvelopeHandle from, host::EnvelopeHandle to) const {
    if (!owns(from) || !owns(to)) return;
    copyEnvelope(*from, *to);
}

void EnvelopeService::evaluate(host::EnvelopeHandle envelope, double time, double *values) const {
    if (values == nullptr) return;
    if (!owns(envelope)) {
        // An envelope not of this service has no known value count: answer one value.
        values[0] = 0.0;
        return;
    }
    const int valueCount = boundedValueCount(*envelope);
    // Time is in seconds and keys lie on frames: at 30 frames per second, 0.5 becomes frame 15.
    const double frame = time * framesPerSecond_;
    std::vector<SplineKey> keys;
    // Each value index is a curve of its own: its list pairs that one value of every key with the
    // key's shared tension, continuity, bias and linear flag. The caller's array needs room for
    // all of the envelope's values, up to 16.
    for (int v = 0; v < valueCount; ++v) {
        keys.clear();
        for (const host::EnvelopeKey *key = envelope->firstKey; key != nullptr; key = key->next) {
            keys.push_back({static_cast<double>(key->frame), key->values[v], key->tension,
                            key->continuity, key->bias, key->linear != 0});
        }
        values[v] = evaluateKochanekBartels(keys, frame);
    }
}

namespace {

// The edit as the user left it: the answer and the keys, for a front end that records it.
void noteEdit(const host::Envelope &envelope, int answer) {
    // A service used without a current Host records nothing.
    const Host *host = Host::current();
    if (host == nullptr) return;
    UserAction noted;
    noted.kind = UserAction::Kind::envelopeAnswer;
    noted.integer = answer;
    // A script can leave any number in the value count, so it is clamped before it sizes the copy
    // out of the key's fixed array.
    const int valueCount = std::clamp(envelope.valueCount, 1, host::kMaxEnvelopeValues);
    for (const host::EnvelopeKey *key = envelope.firstKey; key != nullptr; key = key->next) {
        noted.keys.push_back({key->frame,
                              std::vector<double>(key->values, key->values + valueCount),
                              key->tension, key->continuity, key->bias, key->linear != 0});
    }
    host->noteAction(noted, true);
}

}  // namespace

int EnvelopeService::edit(host::EnvelopeHandle envelope,
                          const host::EnvelopeDescriptor *descriptor) {
    ++editCount_;
    EnvelopeEditScript queued;
    // The queued edit is taken off before it runs, so a script may queue further edits. It is used
    // up even when the envelope turns out not to be owned.
    if (!queuedEdits_.empty()) {
        queued = std::move(queuedEdits_.front());
        queuedEdits_.pop_front();
    }
    // An empty queued function counts as none and falls back to the standing script.
    const EnvelopeEditScript &script = queued ? queued : editScript_;
    if (!owns(envelope) || !script) return host::kEditCancelled;
    const int answer = script(envelope, descriptor);
    // Noted before the value count is adjusted below, so the recorded keys have as many values as
    // the script left. Changes the script made are kept even when it answers cancelled.
    noteEdit(*envelope, answer);
    if (answer == host::kEditAccepted && descriptor != nullptr) {
        int entries = 0;
        // Counts entries up to the first without a name: three named ones set the value count to
        // 3, and none leaves it alone.
        while (entries < host::kMaxEnvelopeValues && descriptor->entries[entries].name != nullptr) {
            ++entries;
        }
        if (entries > 0) envelope->valueCount = entries;
    }
    // A deleted envelope stays alive: the plug-in releases it when it is done with it.
    return answer;
}

void EnvelopeService::addKey(host::EnvelopeHandle envelope, host::EnvelopeKey *key) const {
    if (key == nullptr) return;
    if (!owns(envelope)) {
        delete key;  // ownership passed to the service either way
        return;
    }
    insertKey(*envelope, key);
}

void EnvelopeService::addKey(host::EnvelopeHandle envelope, int frame, const double *values,
                             double tension, double continuity, double bias, bool linear) const {
    // Nothing is allocated yet, so an early return has nothing to free. The values are copied, and
    // the caller's array must hold as many as the envelope's bounded value count.
    if (!owns(envelope) || values == nullptr) return;
    auto *key = new host::EnvelopeKey{};
    key->frame = frame;
    key->tension = tension;
    key->continuity = continuity;
    key->bias = bias;
    key->linear = linear ? 1 : 0;
    std::copy(values, values + boundedValueCount(*envelope), key->values);
    insertKey(*envelope, key);
}

int EnvelopeService::load(host::EnvelopeHandle envelope, const host::LoadState *state) const {
    if (!owns(envelope) || state == nullptr) return 0;
    return loadEnvelope(*envelope, *state);
}

void EnvelopeService::save(host::EnvelopeHandle envelope, const host::SaveState *state) const {
    if (!owns(envelope) || state == nullptr) return;
    saveEnvelope(*envelope, *state);
}

host::EnvelopeHandle EnvelopeService::createEntry(int *errorCode) {
    // The code is zero even when no envelope is made, so callers have to test the handle for null.
    if (errorCode != nullptr) *errorCode = 0;
    return active_ == nullptr ? nullptr : active_->create();
}

void EnvelopeService::destroyEntry(host::EnvelopeHandle envelope) {
    if (active_ != nullptr) active_->destroy(envelope);
}

void EnvelopeService::copyEntry(host::EnvelopeHandle from, host::EnvelopeHandle to) {
    if (active_ != nullptr) active_->copy(from, to);
}

void EnvelopeService::evaluateEntry(host::EnvelopeHandle envelope, double time, double *values) {
    if (active_ != nullptr) {
        active_->evaluate(envelope, time, values);
    } else if (values != nullptr) {
        // Gives the same single zero as evaluate does for an envelope it does not own, so the
        // caller's first value is set either way.
        values[0] = 0.0;
    }
}

int EnvelopeService::editEntry(host::EnvelopeHandle envelope,
                               const host::EnvelopeDescriptor *descriptor) {
    return active_ == nullptr ? host::kEditCancelled : active_->edit(envelope, descriptor);
}

int EnvelopeService::loadEntry(host::EnvelopeHandle envelope, const host::LoadState *state) {
    return active_ == nullptr ? 0 : active_->load(envelope, state);
}

void EnvelopeService::saveEntry(host::EnvelopeHandle envelope, const host::SaveState *state) {
    if (active_ != nullptr) active_->save(envelope, state);
}

void EnvelopeService::addKeyEntry(host::EnvelopeHandle envelope, host::EnvelopeKey *key) {
    if (active_ != nullptr) {
        active_->addKey(envelope, key);
    } else {
        // The key was handed over with the call, so it is deleted here too when there is no
        // service to take it.
        delete key;
    }
}

}  // namespace hostsim
