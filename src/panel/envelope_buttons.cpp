// Editing one envelope slot through the host's envelope editor. An empty slot gets a new
// envelope first; a full one is backed up so that Cancel can restore it.
#include "panel/envelope_buttons.h"

#include "panel/control_values.h"
#include "panel/panel_session.h"
#include "record/envelope_slot.h"
#include "record/record_parts.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

// The host's error code is dropped, so a null handle is the one sign of failure that callers can
// test.
host::EnvelopeHandle createEnvelope(const host::EnvelopeService &service) {
    int errorCode = 0;
    return service.create(&errorCode);
}

void editSlot(const host::EnvelopeService &service, EnvelopeSlot &slot) {
    host::EnvelopeHandle backup = nullptr;
    if (slot.envelope == nullptr) {
        slot.envelope = createEnvelope(service);
        if (slot.envelope == nullptr) return;
    } else {
        backup = createEnvelope(service);
        if (backup != nullptr) service.copy(slot.envelope, backup);
    }
    const int answer = service.edit(slot.envelope, slot.descriptor);
    if (answer == host::kEditDeleted) {
        // Released unless a registered record (the instance, a copy of it) still holds it.
        const host::EnvelopeHandle left = slot.envelope;
        slot.envelope = nullptr;
        releaseDroppedEnvelopes(&service, &left, 1);
    } else if (answer == host::kEditCancelled && backup != nullptr) {
        service.copy(backup, slot.envelope);
    }
    if (backup != nullptr) service.destroy(backup);
}

}  // namespace

void singleSlotEnvelopeButton(host::ControlHandle control, void *slot) {
    const host::EnvelopeService *service = hostServices().envelopes;
    auto *target = static_cast<EnvelopeSlot *>(slot);
    if (target == nullptr) return;
    if (service != nullptr) editSlot(*service, *target);
    // Set from the slot and not from the editor's answer, so the button is also right when
    // creation failed or no service exists.
    setInteger(control, target->envelope != nullptr ? 1 : 0);
}

void channelEnvelopeButton(host::ControlHandle control, void *slots) {
    if (slots == nullptr) return;
    singleSlotEnvelopeButton(control,
                             static_cast<EnvelopeSlot *>(slots) + panelState().currentChannel);
}

void colorAdjustEnvelopeButton(host::ControlHandle control, void *slot) {
    singleSlotEnvelopeButton(control, slot);
    MapperInstance *m = panelSession().workingCopy;
    const auto *target = static_cast<const EnvelopeSlot *>(slot);
    if (m == nullptr || target == nullptr) return;
    const bool animated = target->envelope != nullptr;
    m->adjustColor[kColor][kTargetImage] = animated ? 1 : 0;
    setInteger(mainControl(kAdjustColorImageBox), animated ? 1 : 0);
}

}  // namespace velluto
