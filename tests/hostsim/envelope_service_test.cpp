// "EnvelopeHandler": creation, key order, interpolation at times, copies and the editor script.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "host/envelope.h"
#include "hostsim/host.h"

namespace {

// Looks the service up on each use instead of keeping the pointer, because every test builds its
// own host. A host must therefore exist before any helper here is called.
const host::EnvelopeService *envelopes() {
    return static_cast<const host::EnvelopeService *>(
        hostsim::Host::lookup(host::kEnvelopeHandlerName, host::kServiceUseTransient));
}

host::EnvelopeHandle createEnvelope(int valueCount = 1) {
    // Starts at -1 so that a 0 afterwards proves the service wrote the code.
    int errorCode = -1;
    host::EnvelopeHandle envelope = envelopes()->create(&errorCode);
    EXPECT_EQ(errorCode, 0);
    // A new envelope has one value per key; more are asked for by setting the field before keys
    // are evaluated.
    envelope->valueCount = valueCount;
    return envelope;
}

host::EnvelopeKey *newKey(int frame, double value, double tension = 0.0, bool linear = false,
                          double continuity = 0.0, double bias = 0.0) {
    // The empty braces initialise every member, so the links and the further values hold no
    // garbage. Only the first value is set here; keys with several values are added through the
    // host's own method instead.
    auto *key = new host::EnvelopeKey{};
    key->frame = frame;
    key->values[0] = value;
    key->tension = tension;
    key->continuity = continuity;
    key->bias = bias;
    key->linear = linear ? 1 : 0;
    return key;
}

double valueAt(host::EnvelopeHandle envelope, double time) {
    // None of the tests expects -99, so an evaluation that writes nothing cannot pass by accident.
    double value = -99.0;
    envelopes()->evaluate(envelope, time, &value);
    return value;
}

// Follows the links and ignores the stored key count, so tests can check the chain and the count
// separately.
std::vector<int> keyFrames(const host::Envelope &envelope) {
    std::vector<int> frames;
    for (const host::EnvelopeKey *key = envelope.firstKey; key != nullptr; key = key->next) {
        frames.push_back(key->frame);
    }
    return frames;
}

TEST(EnvelopeService, CreatesAnEmptyEnvelopeOfOneValue) {
    hostsim::Host host;
    int errorCode = -1;
    host::EnvelopeHandle envelope = envelopes()->create(&errorCode);
    ASSERT_NE(envelope, nullptr);
    EXPECT_EQ(errorCode, 0);
    EXPECT_EQ(envelope->firstKey, nullptr);
    EXPECT_EQ(envelope->keyCount, 0);
    EXPECT_EQ(envelope->valueCount, 1);
    EXPECT_EQ(valueAt(envelope, 1.0), 0.0);
    envelopes()->destroy(envelope);
    EXPECT_EQ(host.envelopes().liveCount(), 0u);
}

TEST(EnvelopeService, AddKeyKeepsFrameOrderAndCount) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope();
    // This order covers each place of insertion: into an empty list, before the first key, between
    // two keys and after the last.
    for (int frame : {20, 0, 10, 30}) envelopes()->addKey(envelope, newKey(frame, 0.0));
    EXPECT_EQ(keyFrames(*envelope), (std::vector<int>{0, 10, 20, 30}));
    EXPECT_EQ(envelope->keyCount, 4);
}

TEST(EnvelopeService, EmptyEnvelopeOfSeveralValuesYieldsZeros) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope(3);
    // The array has one slot more than the envelope has values. The 5 left in it shows that
    // evaluation writes exactly as many numbers as the envelope states.
    std::array<double, 4> values = {5.0, 5.0, 5.0, 5.0};
    envelopes()->evaluate(envelope, 0.5, values.data());
    EXPECT_EQ(values, (std::array<double, 4>{0.0, 0.0, 0.0, 5.0}));
}

struct TimeCase {
    // Seconds, not frames: at 10 frames per second, 0.25 stands for frame 2.5.
    double time;
    double expected;
};

// Linear keys at frames 0 (value 0) and 10 (value 20), 10 frames per second.
class EnvelopeLinear : public testing::TestWithParam<TimeCase> {};

TEST_P(EnvelopeLinear, FollowsAStraightSegmentAndHoldsTheEnds) {
    hostsim::Host host;
    host.setFramesPerSecond(10.0);
    host::EnvelopeHandle envelope = createEnvelope();
    envelopes()->addKey(envelope, newKey(0, 0.0, 0.0, true));
    envelopes()->addKey(envelope, newKey(10, 20.0, 0.0, true));
    // At 0.25 seconds the time lies a quarter of the way from frame 0 to frame 10, so the value is
    // 20 / 4 = 5. Before the first key and after the last one the end values hold, with no
    // extrapolation.
    EXPECT_DOUBLE_EQ(valueAt(envelope, GetParam().time), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Times, EnvelopeLinear,
                         testing::Values(TimeCase{-1.0, 0.0}, TimeCase{0.0, 0.0},
                                         TimeCase{0.25, 5.0}, TimeCase{0.5, 10.0},
                                         TimeCase{1.0, 20.0}, TimeCase{4.0, 20.0}));

struct SplineCase {
    // Printed when a case fails, since the bare numbers do not tell which shape parameter was
    // being tried.
    const char *what;
    double tension;
    double continuity;
    double bias;
    double time;
    double expected;
};

// Keys at frames 0, 10, 20, 30 with values 0, 10, 30, 40, 10 frames per second. Between frames
// 10 and 20 with tension, continuity and bias 0 both tangents are (10 + 20) / 2 = 15; at
// s = 0.25 the hermite weights are 0.84375, 0.140625, 0.15625, -0.046875, so the value is
// 8.4375 + 2.109375 + 4.6875 - 0.703125 = 14.53125. With tension 1 the tangents vanish:
// 8.4375 + 4.6875 = 13.125. Continuity 1 leaves the outer differences (10 and 10):
// 8.4375 + 1.40625 + 4.6875 - 0.46875 = 14.0625. Bias 1 leaves the differences before each key
// (10 and 20): 8.4375 + 1.40625 + 4.6875 - 0.9375 = 13.59375.
class EnvelopeSpline : public testing::TestWithParam<SplineCase> {};

TEST_P(EnvelopeSpline, MatchesTheHermiteFormByHand) {
    hostsim::Host host;
    host.setFramesPerSecond(10.0);
    host::EnvelopeHandle envelope = createEnvelope();
    const std::array<double, 4> values = {0.0, 10.0, 30.0, 40.0};
    for (int k = 0; k < 4; ++k) {
        // The outer keys at frames 0 and 30 are needed although only the middle segment is
        // sampled, because the tangents at frames 10 and 20 use the neighbours on both sides. At s
        // = 0.5 the equal tangents cancel out: 5 + 1.875 + 15 - 1.875 = 20.
        envelopes()->addKey(envelope, newKey(10 * k, values[k], GetParam().tension, false,
                                             GetParam().continuity, GetParam().bias));
    }
    EXPECT_DOUBLE_EQ(valueAt(envelope, GetParam().time), GetParam().expected) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EnvelopeSpline,
    testing::Values(SplineCase{"quarter into the middle segment", 0.0, 0.0, 0.0, 1.25, 14.53125},
                    SplineCase{"middle of the middle segment", 0.0, 0.0, 0.0, 1.5, 20.0},
                    SplineCase{"tension 1", 1.0, 0.0, 0.0, 1.25, 13.125},
                    SplineCase{"continuity 1", 0.0, 1.0, 0.0, 1.25, 14.0625},
                    SplineCase{"bias 1", 0.0, 0.0, 1.0, 1.25, 13.59375},
                    SplineCase{"on a key", 0.0, 0.0, 0.0, 2.0, 30.0},
                    SplineCase{"before the first key", 0.0, 0.0, 0.0, -0.5, 0.0},
                    SplineCase{"after the last key", 0.0, 0.0, 0.0, 7.0, 40.0}));

TEST(EnvelopeService, OneKeyIsConstant) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope();
    envelopes()->addKey(envelope, newKey(12, 0.75));
    // A single key forms no segment, so its value holds at times before and after frame 12 alike.
    for (double time : {-3.0, 0.0, 0.4, 100.0}) EXPECT_EQ(valueAt(envelope, time), 0.75) << time;
}

TEST(EnvelopeService, EvaluatesEveryValueOfAKey) {
    hostsim::Host host;
    host.setFramesPerSecond(10.0);
    host::EnvelopeHandle envelope = createEnvelope(3);
    const double first[3] = {0.0, 1.0, -2.0};
    const double second[3] = {10.0, 1.0, 2.0};
    // The host's method takes an array with one number for each value. At 0.5 seconds, halfway
    // between the keys, the three values are 5, 1 and 0, and the fourth slot must keep its 9.
    host.envelopes().addKey(envelope, 0, first, 0.0, 0.0, 0.0, true);
    host.envelopes().addKey(envelope, 10, second, 0.0, 0.0, 0.0, true);
    std::array<double, 4> values = {9.0, 9.0, 9.0, 9.0};
    envelopes()->evaluate(envelope, 0.5, values.data());
    EXPECT_EQ(values, (std::array<double, 4>{5.0, 1.0, 0.0, 9.0}));
}

TEST(EnvelopeService, UsesTheScenesFrameRate) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope();
    envelopes()->addKey(envelope, newKey(0, 0.0, 0.0, true));
    envelopes()->addKey(envelope, newKey(30, 3.0, 0.0, true));
    // No rate has been set, and the result shows a default of 30: 0.5 seconds is frame 15 of 30,
    // half of 3.0.
    EXPECT_DOUBLE_EQ(valueAt(envelope, 0.5), 1.5);
    host.setFramesPerSecond(60.0);
    // At 60 frames per second, 0.25 seconds is frame 15 again. The same keys give the same value,
    // so the rate is applied at evaluation and is not stored when a key is added.
    EXPECT_DOUBLE_EQ(valueAt(envelope, 0.25), 1.5);
}

TEST(EnvelopeService, CopyIsDeepAndIndependent) {
    hostsim::Host host;
    host.setFramesPerSecond(10.0);
    host::EnvelopeHandle from = createEnvelope();
    from->headerWord = 11;
    from->trailerWord = 22;
    envelopes()->addKey(from, newKey(0, 1.0, 0.0, true));
    envelopes()->addKey(from, newKey(10, 3.0, 0.0, true));
    // The link points back at the source envelope. The copy must keep this pointer as it is and
    // not redirect it to itself.
    from->firstKey->link = from;
    host::EnvelopeHandle to = createEnvelope();
    // The target already holds a key, which the copy has to replace: a merge would leave frame 5
    // in the list and a count of 3.
    envelopes()->addKey(to, newKey(5, 100.0));

    envelopes()->copy(from, to);
    EXPECT_EQ(to->keyCount, 2);
    EXPECT_EQ(to->headerWord, 11);
    EXPECT_EQ(to->trailerWord, 22);
    EXPECT_EQ(to->firstKey->link, from);
    EXPECT_NE(to->firstKey, from->firstKey);
    EXPECT_EQ(keyFrames(*to), (std::vector<int>{0, 10}));

    // Changes the source and then destroys it. The copy still gives (1 + 3) / 2 = 2 at frame 5,
    // while a shared first key would have given (50 + 3) / 2 = 26.5 even before the source was
    // released.
    from->firstKey->values[0] = 50.0;
    envelopes()->destroy(from);
    EXPECT_DOUBLE_EQ(valueAt(to, 0.5), 2.0);
}

TEST(EnvelopeService, EditWithoutScriptIsCancelled) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope();
    host::EnvelopeDescriptor descriptor{};
    // With no script set there is nobody to answer the editor, so the result is a cancel instead
    // of a wait for input.
    EXPECT_EQ(envelopes()->edit(envelope, &descriptor), host::kEditCancelled);
}

struct EditCase {
    int answer;
    int expectedValueCount;
};

class EnvelopeEdit : public testing::TestWithParam<EditCase> {};

TEST_P(EnvelopeEdit, TheScriptSeesTheEnvelopeAndItsAnswerIsReturned) {
    hostsim::Host host;
    host::EnvelopeHandle envelope = createEnvelope();
    host::EnvelopeDescriptor descriptor{};
    descriptor.title = "Envelope: Image Warp";
    // Two entries are filled in and the rest stay empty, which is where the value count of 2 after
    // an accepted edit comes from.
    descriptor.entries[0] = {"Horizontal Warp", -100.0f, 100.0f};
    descriptor.entries[1] = {"Vertical Warp", -100.0f, 100.0f};
    // Keeps only the pointer past the edit, which works because the title is a string literal.
    const char *seenTitle = nullptr;
    host.envelopes().setEditScript(
        [&](host::Envelope *edited, const host::EnvelopeDescriptor *described) {
            EXPECT_EQ(edited, envelope);
            seenTitle = described->title;
            // The key is added whatever the answer, and the count of 1 below shows that a cancel
            // does not undo what the script did.
            envelopes()->addKey(edited, newKey(0, 0.5));
            return GetParam().answer;
        });
    EXPECT_EQ(envelopes()->edit(envelope, &descriptor), GetParam().answer);
    EXPECT_STREQ(seenTitle, "Envelope: Image Warp");
    EXPECT_EQ(envelope->keyCount, 1);
    EXPECT_EQ(envelope->valueCount, GetParam().expectedValueCount);
    // Even the answer for deletion leaves the envelope alive in the host: the service only reports
    // it, and destroying the envelope is up to the caller.
    EXPECT_TRUE(host.envelopes().owns(envelope));
}

// Only an accepted edit takes the value count from the descriptor; the other two answers leave it
// at 1.
INSTANTIATE_TEST_SUITE_P(Answers, EnvelopeEdit,
                         testing::Values(EditCase{host::kEditAccepted, 2},
                                         EditCase{host::kEditCancelled, 1},
                                         EditCase{host::kEditDeleted, 1}));

TEST(EnvelopeService, ForgottenEnvelopesGoWithTheHost) {
    hostsim::Host host;
    // Never destroyed on purpose: the envelope and its key are left for the host to release when
    // it goes out of scope at the end of the test.
    host::EnvelopeHandle envelope = createEnvelope();
    envelopes()->addKey(envelope, newKey(0, 1.0));
    EXPECT_EQ(host.envelopes().liveCount(), 1u);
}

TEST(EnvelopeService, ForeignHandlesAreLeftAlone) {
    hostsim::Host host;
    // Lives on the stack and was not made by the service, so destroying it for real would free
    // memory that was never allocated.
    host::Envelope foreign{};
    foreign.valueCount = 1;
    envelopes()->destroy(&foreign);
    envelopes()->destroy(nullptr);
    envelopes()->addKey(&foreign, newKey(0, 1.0));
    EXPECT_EQ(foreign.firstKey, nullptr);
    // Evaluation still writes a result for an unknown envelope, 0 and not the -99 preset by the
    // helper.
    EXPECT_EQ(valueAt(&foreign, 0.0), 0.0);
}

}  // namespace
