// The moves between the page and the working copy, walking the control table's rows: read
// back, load and refresh.
#include "panel/page_sync.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "panel/control_table.h"
#include "panel/control_values.h"
#include "panel/page_rules.h"
#include "panel/panel_session.h"
#include "record/field_table.h"
#include "services/image_table.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

// Controls hold integers, doubles or three doubles; the record's field holds its own kind.
void readBack(const ControlRow &page, MapperInstance &m, int channel) {
    // The row must have a field: readBackPage skips rows with kNoField, which would index the
    // table at -1.
    const RecordField *field = &kRecordFields[page.field];
    const host::ControlHandle control = mainControl(page.id);
    // Untyped address of this channel's element; the field's kind decides the type it is written
    // through, so kind and record type must agree.
    void *place = field->at(m, channel);
    switch (field->kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
            *static_cast<std::int32_t *>(place) = getInteger(control);
            break;
        case FieldKind::SmallFlag:
        case FieldKind::SmallChoice:
            *static_cast<std::uint8_t *>(place) = static_cast<std::uint8_t>(getInteger(control));
            break;
        // Each row of a pair writes only the byte its `pair` names, leaving the other byte to its
        // own row.
        case FieldKind::FlagPair:
            static_cast<std::uint8_t *>(place)[page.pair] =
                static_cast<std::uint8_t>(getInteger(control));
            break;
        case FieldKind::Number:
            *static_cast<double *>(place) = getDouble(control);
            break;
        case FieldKind::Vector:
            getDoubles(control, *static_cast<double(*)[3]>(place));
            break;
        default:
            break;
    }
}

// The mirror of readBack: the two switches must treat a kind alike, or a value would change merely
// by being shown and read back.
void load(const ControlRow &page, MapperInstance &m, int channel) {
    const RecordField *field = &kRecordFields[page.field];
    const host::ControlHandle control = mainControl(page.id);
    const void *place = field->at(m, channel);
    switch (field->kind) {
        case FieldKind::Integer:
        case FieldKind::Flag:
        case FieldKind::Choice:
            setInteger(control, *static_cast<const std::int32_t *>(place));
            break;
        case FieldKind::SmallFlag:
        case FieldKind::SmallChoice:
            setInteger(control, *static_cast<const std::uint8_t *>(place));
            break;
        case FieldKind::FlagPair:
            setInteger(control, static_cast<const std::uint8_t *>(place)[page.pair]);
            break;
        case FieldKind::Number:
            setDouble(control, *static_cast<const double *>(place));
            break;
        case FieldKind::Vector:
            setDoubles(control, *static_cast<const double(*)[3]>(place));
            break;
        default:
            break;
    }
}

// Stores the handle and its name together, so the name always matches the object last read. With
// no object, or no name from the host, the name is left empty.
void readBackReferenceObject(MapperInstance &m, int channel) {
    const auto object =
        static_cast<host::ItemHandle>(getPointer(mainControl(kReferenceObjectList)));
    m.referenceObject[channel] = object;
    char(&name)[kObjectNameSize] = m.referenceObjectName[channel];
    // Clearing the whole buffer also supplies the terminator, since strncpy below writes at most
    // size - 1 bytes and adds none to a name that long.
    std::memset(name, 0, sizeof name);
    const host::ItemInfoService *items = hostServices().itemInfo;
    const char *itemName = object != nullptr && items != nullptr ? items->name(object) : nullptr;
    if (itemName != nullptr) std::strncpy(name, itemName, sizeof name - 1);
}

// An image that has left the host's list since the table was built keeps the popup as it was.
void showImageEntry(ControlId popup, host::ImageHandle image) {
    // Entry 0 stands for no image, so it is set only when the image really is null; a non-null
    // image that yields 0 was not found.
    const int entry = findImageEntry(image);
    if (image == nullptr || entry != 0) setInteger(mainControl(popup), entry);
}

// The "E" buttons of the per-channel values show whether the channel's slot holds an
// envelope; those of the channel envelope are shown with the channel's controls
// (showChannelControls).
void showEnvelopeButton(const ControlRow &button, MapperInstance &m, int channel) {
    const EnvelopeField &envelope = kEnvelopeFields[button.envelope];
    // The button shows one channel's slot, so envelopes that are not per channel are left out.
    if (!envelope.perChannel || button.envelope == kChannelEnvField) return;
    setInteger(mainControl(button.id), envelope.slot(m, channel).envelope != nullptr ? 1 : 0);
}

}  // namespace

// Takes the channel as an argument and stores every row's control there, so a caller must name the
// channel the page is showing before it loads another.
void readBackPage(int channel) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr || channel < 0 || channel >= kChannelCount) return;
    for (const ControlRow &row : mainControlRows()) {
        if (row.field != kNoField) readBack(row, *m, channel);
    }
    readBackReferenceObject(*m, channel);
}

// The source may differ from the current channel. After pasting 1 into 3, the values come from 1
// while the tab row and envelope buttons follow 3; the next read back stores the page in 3. The
// working copy itself is not changed here.
void loadPage(int sourceChannel) {
    MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr || sourceChannel < 0 || sourceChannel >= kChannelCount) return;
    const int s = sourceChannel;
    const int c = panelState().currentChannel;
    for (const ControlRow &row : mainControlRows()) {
        if (row.field != kNoField) load(row, *m, s);
    }
    setPointer(mainControl(kReferenceObjectList), m->referenceObject[s]);

    setInteger(mainControl(kTabRow), c);
    setInteger(mainControl(kAlphaSizeButton), m->alphaSizeEnable[s]);
    showImageEntry(kTextureImagePopup, m->textureImage[s]);
    showImageEntry(kAlphaImagePopup, m->alphaImage[s]);
    // Reads the edge opacity slider, so it must come after the loop that loads it.
    applyEdgeOpacityRule();
    // False keeps the axis just loaded: with true, a planar channel stored with axis 0 would show
    // 2, and reading back would save that.
    applyProjectionRule(m->textureType[s], false);
    for (const ControlRow &row : mainControlRows()) {
        // Uses the current channel, not the source: pasting from an empty slot leaves the target's
        // envelope in place, and the button must show that one.
        if (row.envelope != kNoEnvelope) showEnvelopeButton(row, *m, c);
    }
    // Must precede the ignore-image rule, which ghosts some of the controls shown here; in the
    // other order they would be shown as usable again.
    showChannelControls();
    applyIgnoreImageRule(m->ignoreImage[s]);
    // Last, because the rules above can draw over the separator.
    redrawObjectSeparator();
}

void refreshPage() {
    for (const ControlRow &row : mainControlRows()) {
        if (row.refreshed) refreshControl(mainControl(row.id));
    }
}

}  // namespace velluto
