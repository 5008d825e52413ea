// Paste and the per-channel envelope slots: each slot of the source that holds an envelope is
// copied into the target's own, except the channel envelope when either side is Color, whose
// slot morphs the key colours instead of animating a value.
#include <gtest/gtest.h>

#include <string>

#include "host_envelopes.h"
#include "panel/control_ids.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

struct EnvelopeCase {
    const char *label;
    int source, target;
    bool channelEnvelopeCopied;
};

class PasteEnvelopes : public StandInPanelCases<EnvelopeCase> {
  protected:
    host::EnvelopeHandle envelopeWithKeys(int keys) {
        return testing_records::envelopeWithKeys(host_, keys);
    }
};

TEST_P(PasteEnvelopes, EverySlotButColorsChannelEnvelope) {
    const EnvelopeCase c = GetParam();
    MapperInstance &m = *instance_;
    EnvelopeSlot *const perChannel[] = {m.opacityEnv, m.edgeOpacityEnv, m.edgeThresholdEnv,
                                        m.velocityEnv, m.warpEnv};
    for (int s = 0; s < 5; ++s) perChannel[s][c.source].envelope = envelopeWithKeys(s + 2);
    m.channelEnv[c.source].envelope = envelopeWithKeys(7);
    panelState().currentChannel = c.source;
    open([&](hostsim::PanelView &view) {
        view.click(kCopyButton);
        view.pick(kTabRow, c.target);
        view.click(kPasteButton);
        view.ok();
    });
    for (int s = 0; s < 5; ++s) {
        SCOPED_TRACE("slot " + std::to_string(s));
        const host::EnvelopeHandle copy = perChannel[s][c.target].envelope;
        ASSERT_NE(copy, nullptr);
        EXPECT_NE(copy, perChannel[s][c.source].envelope);  // an envelope of its own
        EXPECT_EQ(copy->keyCount, s + 2);
    }
    const host::EnvelopeHandle channel = m.channelEnv[c.target].envelope;
    if (c.channelEnvelopeCopied) {
        ASSERT_NE(channel, nullptr);
        EXPECT_NE(channel, m.channelEnv[c.source].envelope);
        EXPECT_EQ(channel->keyCount, 7);
    } else {
        EXPECT_EQ(channel, nullptr);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Channels, PasteEnvelopes,
    testing::Values(EnvelopeCase{"DiffuseToSpecular", kDiffuse, kSpecular, true},
                    EnvelopeCase{"ColorToDiffuse", kColor, kDiffuse, false},
                    EnvelopeCase{"LuminosityToColor", kLuminosity, kColor, false}),
    [](const testing::TestParamInfo<EnvelopeCase> &param) {
        return std::string(param.param.label);
    });

}  // namespace
}  // namespace velluto
