// The stand-in "EnvelopeHandler": envelopes in the host's record layout, TCB-interpolated.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "host/envelope.h"

namespace hostsim {

// The user at the host's envelope editor: may change the envelope, answers -1, 0 or 1.
using EnvelopeEditScript =
    std::function<int(host::Envelope *envelope, const host::EnvelopeDescriptor *descriptor)>;

inline constexpr double kDefaultFramesPerSecond = 30.0;

class EnvelopeService {
  public:
    EnvelopeService();
    ~EnvelopeService();
    EnvelopeService(const EnvelopeService &) = delete;
    EnvelopeService &operator=(const EnvelopeService &) = delete;

    const host::EnvelopeService *record() const { return &record_; }

    // Non-positive rates are ignored.
    void setFramesPerSecond(double framesPerSecond);
    double framesPerSecond() const { return framesPerSecond_; }
    void setEditScript(EnvelopeEditScript script) { editScript_ = std::move(script); }
    // Queued edits answer the next edits in order, before the edit script.
    void queueEdit(EnvelopeEditScript edit) { queuedEdits_.push_back(std::move(edit)); }
    std::size_t queuedEdits() const { return queuedEdits_.size(); }
    // Failure switch: after `successes` more envelopes, create answers none until allowed.
    void failCreation(int successes = 0) { creationsLeft_ = successes; }
    void allowCreation() { creationsLeft_ = -1; }
    int editCount() const { return editCount_; }

    host::EnvelopeHandle create();
    void destroy(host::EnvelopeHandle envelope);
    bool owns(host::EnvelopeHandle envelope) const;
    std::size_t liveCount() const { return envelopes_.size(); }

    void copy(host::EnvelopeHandle from, host::EnvelopeHandle to) const;
    void evaluate(host::EnvelopeHandle envelope, double time, double *values) const;
    int edit(host::EnvelopeHandle envelope, const host::EnvelopeDescriptor *descriptor);
    void addKey(host::EnvelopeHandle envelope, host::EnvelopeKey *key) const;
    // Adds a key of `valueCount` values at `frame` with the given tension, continuity and bias.
    void addKey(host::EnvelopeHandle envelope, int frame, const double *values,
                double tension = 0.0, double continuity = 0.0, double bias = 0.0,
                bool linear = false) const;
    int load(host::EnvelopeHandle envelope, const host::LoadState *state) const;
    void save(host::EnvelopeHandle envelope, const host::SaveState *state) const;

  private:
    static host::EnvelopeHandle createEntry(int *errorCode);
    static void destroyEntry(host::EnvelopeHandle envelope);
    static void copyEntry(host::EnvelopeHandle from, host::EnvelopeHandle to);
    static void evaluateEntry(host::EnvelopeHandle envelope, double time, double *values);
    static int editEntry(host::EnvelopeHandle envelope, const host::EnvelopeDescriptor *descriptor);
    static int loadEntry(host::EnvelopeHandle envelope, const host::LoadState *state);
    static void saveEntry(host::EnvelopeHandle envelope, const host::SaveState *state);
    static void addKeyEntry(host::EnvelopeHandle envelope, host::EnvelopeKey *key);

    static EnvelopeService *active_;
    host::EnvelopeService record_{};
    std::map<host::Envelope *, std::unique_ptr<host::Envelope>> envelopes_;
    double framesPerSecond_ = kDefaultFramesPerSecond;
    EnvelopeEditScript editScript_;
    std::deque<EnvelopeEditScript> queuedEdits_;
    int creationsLeft_ = -1;  // -1: no failure switched on
    int editCount_ = 0;
};

}  // namespace hostsim
