// Paste walks the field table: every per-channel field and every per-channel envelope is
// copied, but for the exceptions in kPasteExceptions. The page is then loaded from the source
// channel, so that it shows what was pasted and reads it back into the current channel.
#include "panel/copy_paste.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "panel/page_sync.h"
#include "panel/panel_session.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

enum class PasteRule {
    NotCopied,
    BetweenValueChannels,  // only when neither channel is Color
};

// A per-channel field (of kRecordFields) or envelope (of kEnvelopeFields) that Paste does not
// copy as it stands.
struct PasteException {
    std::string_view name;
    PasteRule rule;
};

constexpr PasteException kPasteExceptions[] = {
    // The images themselves are pasted (copyImagesAndTables); a name follows its image when
    // the record is saved.
    {"textureImageName", PasteRule::NotCopied},
    {"alphaImageName", PasteRule::NotCopied},
    // The reference object goes through the page: its list shows the source channel's object,
    // and reading the page back names it.
    {"referenceObjectName", PasteRule::NotCopied},
    // Color's channel envelope morphs the key colours; the others' animate the fixed value.
    {"channelEnv", PasteRule::BetweenValueChannels},
};

constexpr bool namesAPerChannelField(std::string_view name) {
    const int field = recordFieldIndex(name);
    const int envelope = envelopeFieldIndex(name);
    return (field >= 0 && kRecordFields[field].perChannel) ||
           (envelope >= 0 && kEnvelopeFields[envelope].perChannel);
}
static_assert(std::ranges::all_of(kPasteExceptions,
                                  [](const PasteException &e) {
                                      return namesAPerChannelField(e.name);
                                  }),
              "a paste exception names no per-channel field or envelope");

bool pasted(std::string_view name, int from, int to) {
    for (const PasteException &e : kPasteExceptions) {
        if (e.name != name) continue;
        switch (e.rule) {
            case PasteRule::NotCopied:
                return false;
            case PasteRule::BetweenValueChannels:
                return from != kColor && to != kColor;
        }
    }
    return true;
}

template <typename T, std::size_t N>
void copyElement(T (&field)[N], int from, int to) {
    std::memmove(&field[to], &field[from], sizeof field[0]);
}

void copyChannelFields(MapperInstance &m, int from, int to) {
    for (const RecordField &f : kRecordFields) {
        if (!f.perChannel || !pasted(f.name, from, to)) continue;
        std::memmove(f.at(m, to), f.at(m, from), f.elementBytes);
    }
}

// What the field table does not hold: the images the names stand for, and the tables built
// from brightness and contrast.
void copyImagesAndTables(MapperInstance &m, int from, int to) {
    copyElement(m.textureImage, from, to);
    copyElement(m.alphaImage, from, to);
    copyElement(m.brightnessTable, from, to);
    copyElement(m.contrastTable, from, to);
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

void copyChannelEnvelopes(MapperInstance &m, int from, int to) {
    for (const EnvelopeField &f : kEnvelopeFields) {
        if (!f.perChannel || !pasted(f.name, from, to)) continue;
        copyEnvelope(f.slot(m, from), f.slot(m, to));
    }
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
    copyChannelFields(*m, s, d);
    copyImagesAndTables(*m, s, d);
    if (d == kColor && s != kColor) {
        // The hue, lightness and saturation belong to the Color channel's image alone.
        m->hue = m->lightness = m->saturation = 0;
        setIdentity(m->hueTable);
        setIdentity(m->lightnessTable);
        setIdentity(m->saturationTable);
    }
    copyChannelEnvelopes(*m, s, d);
    loadPage(s);
    refreshPage();
}

}  // namespace velluto
