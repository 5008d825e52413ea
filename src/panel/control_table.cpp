// The control table of the main panel. Most controls are created first and then given their
// callbacks and places; the envelope buttons, "Alpha Size" and the file buttons are created
// last, each placed as soon as it exists, so the host lays them over the others.
#include "panel/control_table.h"

#include <iterator>

#include "panel/color_adjust/color_adjust_panel.h"
#include "panel/control_values.h"
#include "panel/copy_paste.h"
#include "panel/envelope_buttons.h"
#include "panel/image_popups.h"
#include "panel/main_panel_layout.h"
#include "panel/page_handlers.h"
#include "panel/panel_session.h"
#include "panel/preset_buttons.h"
#include "panel/previews.h"
#include "panel/spectrum/spectrum_editor.h"
#include "panel/sub_panels.h"
#include "record/labels.h"
#include "services/image_table.h"
#include "services/module_state.h"

namespace velluto {

namespace {

using host::ControlDescriptor;
using host::kDescribeBoolean;
using host::kDescribeDistanceTriple;
using host::kDescribeFloat;
using S = ControlShape;

using namespace layout;

constexpr bool kStar = true;

void editImageColor(host::ControlHandle, void *) {
    openColorAdjustPanel(kTargetImage);
}
void editAlphaColor(host::ControlHandle, void *) {
    openColorAdjustPanel(kTargetAlpha);
}
void editSpectrum(host::ControlHandle, void *) {
    openSpectrumEditor();
}

constexpr ControlRow kRows[] = {
#define VELLUTO_CONTROL(controlId, ...) {.id = controlId, __VA_ARGS__},
#include "panel/main_controls.def"
#undef VELLUTO_CONTROL
};

static_assert(std::size(kRows) == kControlCount);

// A slider shows a field, whose range it takes; a popup with a field takes the field's labels,
// so the field is a choice; a FlagPair's control says which of the pair it shows. (The labels'
// addresses are not compared here: with the sanitizers they are no constant expressions.)
constexpr bool fieldsFitTheirRows() {
    for (const ControlRow &row : kRows) {
        if (row.shape == S::Range && row.field == kNoField) return false;
        if (row.field == kNoField) continue;
        const FieldKind kind = kRecordFields[row.field].kind;
        if (row.shape == S::Choice && kind != FieldKind::Choice && kind != FieldKind::SmallChoice)
            return false;
        if ((kind == FieldKind::FlagPair) != (row.pair >= 0)) return false;
    }
    return true;
}
static_assert(fieldsFitTheirRows(), "a row's field does not fit its control");

int imagePopupCount() {
    return imageTableCountShown();
}
const char *imagePopupName(void *, int index) {
    return imageTableName(index);
}

ControlDescriptor describe(const ControlRow &row, host::GlobalLookup lookup) {
    ControlDescriptor d{};
    switch (row.shape) {
        case S::Plain:
            d.kind = row.kind;
            break;
        case S::Choice: {
            const LabelTable *labels =
                row.labels != nullptr ? row.labels : kRecordFields[row.field].labels;
            d.choice = {host::kDescribeChoice, labels->labels, row.width};
            break;
        }
        case S::Range: {
            const RecordField &field = kRecordFields[row.field];
            d.range = {host::kDescribeRange, kSliderWidth, static_cast<int>(field.minimum),
                       static_cast<int>(field.maximum)};
            break;
        }
        case S::Area:
            d.area = {host::kDescribeArea, row.width, row.height};
            break;
        case S::Text:
            d.text = {host::kDescribeText, row.width};
            break;
        case S::ImagePopup:
            d.popup = {host::kDescribeCustomPopup, kImagePopupWidth, &imagePopupCount,
                       &imagePopupName};
            break;
        case S::ObjectList:
            d.item = {host::kDescribeItem, lookup, host::kItemTypeObject, nullptr, 0, row.width};
            break;
    }
    return d;
}

// The working copy's slots a button edits: the one slot of an instance-wide envelope, or the
// first of a channel-indexed array.
void *slotsOf(const ControlRow &row) {
    if (row.envelope == kNoEnvelope) return nullptr;
    return &kEnvelopeFields[row.envelope].slot(*panelSession().workingCopy, 0);
}

void attach(const ControlRow &row) {
    const host::ControlHandle control = mainControl(row.id);
    if (control == nullptr) return;
    if (row.draw != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.draw), host::kControlDrawCallback);
    }
    if (row.event != nullptr) {
        setPointer(control, reinterpret_cast<void *>(row.event), host::kControlEventCallback);
        setPointer(control, slotsOf(row), host::kControlUserData);
    }
    placeControl(control, row.x, row.y, row.starred);
}

// The host may read a descriptor after addControl returns; each lives as long as the module.
host::ControlDescriptor keptDescriptors[kControlCount];

void create(host::PanelHandle panel, const ControlRow &row, host::GlobalLookup lookup) {
    host::PanelServices &services = *hostServices().panels;
    keptDescriptors[row.id] = describe(row, lookup);
    panelSession().controls[row.id] =
        services.addControl(panel, row.typeName, &keptDescriptors[row.id], row.label);
}

}  // namespace

std::span<const ControlRow> mainControlRows() {
    return kRows;
}

void buildMainPanelControls(host::PanelHandle panel, host::GlobalLookup lookup) {
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) create(panel, row, lookup);
    }
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) attach(row);
    }
    for (const ControlRow &row : kRows) {
        if (!row.createdLast) continue;
        create(panel, row, lookup);
        attach(row);
    }
}

}  // namespace velluto
