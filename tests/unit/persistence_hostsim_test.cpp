// Object streams and preset files with the stand-in host's own envelope service, whose
// stream format is its own.
#include <gtest/gtest.h>

#include "record_helpers.h"
#include "temp_folder.h"

#include <cstring>
#include <string>

#include "fake_host_services.h"
#include "handler/stored_settings.h"
#include "hostsim/envelope_service.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"

using namespace velluto;

namespace {

// Fixture that puts a real envelope service behind the module's envelope calls, so the tests check
// that keys survive a save and a load, by object stream or by preset file, through the service's
// own format.
class HostsimPersistence : public FakeHostTest {
  protected:
    void SetUp() override {
        FakeHostTest::SetUp();
        // Set after the base SetUp, so that this service is the one in place when the test body
        // runs.
        moduleState().services.envelopes = envelopes_.record();
    }

    // Velocity of channel 3 with two keys, spectrum morph with one.
    MapperInstance *withEnvelopes() {
        // The caller owns the returned instance and ends it with destroyInstance.
        MapperInstance *m = createInstance();
        host::EnvelopeHandle velocity = envelopes_.create();
        // Set before the keys are added, since each key of this envelope passes three values; the
        // morph envelope below passes one and leaves the count as created.
        velocity->valueCount = 3;
        const double first[3] = {0.01, -0.02, 0.03};
        const double second[3] = {0.04, 0.05, -0.06};
        envelopes_.addKey(velocity, 0, first, 0.5, -0.25, 0.125, false);
        envelopes_.addKey(velocity, 30, second, -0.5, 0.25, 1.0, true);
        m->velocityEnv[3].envelope = velocity;
        host::EnvelopeHandle morph = envelopes_.create();
        const double one[1] = {2.5};
        envelopes_.addKey(morph, 12, one);
        m->spectrumMorphEnv.envelope = morph;
        return m;
    }

    // The handles must differ, so a load that merely copied the pointer fails even though its keys
    // would match. A null `b` ends only this helper, not the calling test.
    void expectSameKeys(host::EnvelopeHandle a, host::EnvelopeHandle b) {
        ASSERT_NE(b, nullptr);
        EXPECT_NE(a, b);
        EXPECT_TRUE(envelopes_.owns(b));
        testing_records::expectSameEnvelope(a, b);
    }

    hostsim::EnvelopeService envelopes_;
};

TEST_F(HostsimPersistence, ObjectStreamCarriesEnvelopes) {
    MapperInstance *original = withEnvelopes();
    fake::Stream stream;
    saveInstance(*original, stream.saveState());
    MapperInstance *loaded = createInstance();
    loadInstance(*loaded, stream.loadState());
    // The load must consume exactly what the save wrote; bytes left over would mean the two
    // disagree on the layout.
    EXPECT_EQ(stream.position, stream.bytes.size());
    expectSameKeys(original->velocityEnv[3].envelope, loaded->velocityEnv[3].envelope);
    expectSameKeys(original->spectrumMorphEnv.envelope, loaded->spectrumMorphEnv.envelope);
    // Two envelopes of the original plus two of the loaded instance, counted before either is
    // destroyed.
    EXPECT_EQ(envelopes_.liveCount(), 4u);
    destroyInstance(original);
    destroyInstance(loaded);
}

TEST_F(HostsimPersistence, TruncatedEnvelopeDataLeavesNoEnvelope) {
    MapperInstance *original = withEnvelopes();
    fake::Stream stream;
    saveInstance(*original, stream.saveState());
    // Cut inside the velocity envelope's data, which follows its presence byte.
    const std::size_t velocityEntry = 5008 + 108 + 21;
    // Keeps 5137 + 9 = 5146 bytes, so the load runs out of data partway through the first
    // envelope.
    stream.bytes.resize(velocityEntry + 9);
    MapperInstance *loaded = createInstance();
    loadInstance(*loaded, stream.loadState());
    // Every slot is checked, not just the cut one: the morph envelope's data is lost with the
    // tail.
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        EXPECT_EQ(storedEnvelopeSlot(*loaded, e).envelope, nullptr);
    }
    // Only the original's two remain, so an envelope begun during the failed load must have been
    // released, not just left out of its slot.
    EXPECT_EQ(envelopes_.liveCount(), 2u);
    destroyInstance(original);
    destroyInstance(loaded);
}

TEST_F(HostsimPersistence, PresetCarriesEnvelopes) {
    MapperInstance *original = withEnvelopes();
    const testsupport::TempFolder folder;
    const std::string file = folder.file("hostsim.vlt").string();
    // Both preset calls answer with an error text, empty on success.
    ASSERT_EQ(savePresetFile(*original, file.c_str()), "");
    MapperInstance *loaded = createInstance();
    ASSERT_EQ(loadPresetFile(*loaded, file.c_str()), "");
    expectSameKeys(original->velocityEnv[3].envelope, loaded->velocityEnv[3].envelope);
    expectSameKeys(original->spectrumMorphEnv.envelope, loaded->spectrumMorphEnv.envelope);
    destroyInstance(original);
    destroyInstance(loaded);
}

}  // namespace
