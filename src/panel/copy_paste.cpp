// Paste copies most fields at once, carries the page fields through the page (they become the
// current channel's at the next read back), and copies envelopes through the host.
#include "panel/copy_paste.h"

#include <cstring>

#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "panel/page_sync.h"
#include "panel/panel_session.h"

namespace velluto {

namespace {

template <typename T, std::size_t N>
void copyElement(T (&field)[N], int from, int to) {
    std::memcpy(&field[to], &field[from], sizeof field[0]);
}

void copyKeys(std::uint8_t (&keys)[kChannelCount * kKeysPerChannel], int from, int to) {
    std::memcpy(&keys[to * kKeysPerChannel], &keys[from * kKeysPerChannel], kKeysPerChannel);
}

void copyDirectFields(MapperInstance &m, int s, int d) {
    copyElement(m.textureImage, s, d);
    copyElement(m.alphaImage, s, d);
    copyElement(m.textureImageWidth, s, d);
    copyElement(m.textureImageHeight, s, d);
    copyElement(m.alphaImageWidth, s, d);
    copyElement(m.alphaImageHeight, s, d);
    copyElement(m.negativeImage, s, d);
    copyElement(m.negativeAlpha, s, d);
    copyElement(m.flipImageH, s, d);
    copyElement(m.flipImageV, s, d);
    copyElement(m.flipAlphaH, s, d);
    copyElement(m.flipAlphaV, s, d);
    copyElement(m.spectrumSourceChannel, s, d);
    copyKeys(m.curSpectrumAlpha, s, d);
    copyKeys(m.curSpectrumPos, s, d);
    copyKeys(m.curSpectrumActive, s, d);
    copyElement(m.adjustColor, s, d);
    copyElement(m.brightness, s, d);
    copyElement(m.contrast, s, d);
    copyElement(m.brightnessTable, s, d);
    copyElement(m.contrastTable, s, d);
    copyElement(m.alphaSizeEnable, s, d);
    copyElement(m.alphaTextureSize, s, d);
    copyElement(m.alphaTextureCenter, s, d);
}

// The envelope of `from` into `to`, which gets an envelope of its own when it is empty. An
// empty `from` leaves `to` as it is.
void copyEnvelope(const EnvelopeSlot &from, EnvelopeSlot &to) {
    const host::EnvelopeService *service = hostServices().envelopes;
    if (from.envelope == nullptr || service == nullptr) return;
    if (to.envelope == nullptr) {
        int errorCode = 0;
        to.envelope = service->create(&errorCode);
        if (to.envelope == nullptr) return;
    }
    service->copy(from.envelope, to.envelope);
}

}  // namespace

void copyChannel(host::ControlHandle, void *) {
    panelState().channelClipboard = panelState().currentChannel;
}

void pasteChannel(host::ControlHandle, void *) {
    MapperInstance *m = panelSession().workingCopy;
    const int s = panelState().channelClipboard;
    const int d = panelState().currentChannel;
    if (m == nullptr || s < 0 || s >= kChannelCount) return;
    copyDirectFields(*m, s, d);
    if (d == kColor && s != kColor) {
        // The hue, lightness and saturation belong to the Color channel's image alone.
        m->hue = m->lightness = m->saturation = 0;
        setIdentity(m->hueTable);
        setIdentity(m->lightnessTable);
        setIdentity(m->saturationTable);
    }
    copyEnvelope(m->opacityEnv[s], m->opacityEnv[d]);
    copyEnvelope(m->edgeOpacityEnv[s], m->edgeOpacityEnv[d]);
    copyEnvelope(m->edgeThresholdEnv[s], m->edgeThresholdEnv[d]);
    copyEnvelope(m->velocityEnv[s], m->velocityEnv[d]);
    copyEnvelope(m->warpEnv[s], m->warpEnv[d]);
    // Color's channel envelope morphs the key colours; the others animate a value.
    if (s != kColor && d != kColor) copyEnvelope(m->channelEnv[s], m->channelEnv[d]);
    loadPage(s);
    refreshPage();
}

}  // namespace velluto
