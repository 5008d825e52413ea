/*
 * Turns the sub-panels' requests into tagged values passed through each control's own set, get and
 * draw functions, or through the panel services for new controls. A panel first calls
 * beginSubPanelControls, then builds a descriptor and hands it to addControl for each control, and
 * afterwards places the controls and attaches callbacks using the handles it got back. The
 * descriptors share one fixed array across panels, so that order matters. A null handle can be
 * passed on to the later calls without a check by the panel.
 */
#include "editors/panel_calls.h"

#include "instance/record/labels.h"
#include "module/services/module_state.h"

namespace velluto {

const char *const kChannelChoiceItems[kChannelCount + 1] = {
    channelName(0), channelName(1), channelName(2), channelName(3),
    channelName(4), channelName(5), nullptr};
const char *const kSpectrumSourceChoiceItems[kSpectrumSourceCount + 1] = {
    kSpectrumSourceLabels.padded(0), kSpectrumSourceLabels.padded(1), nullptr};

host::PanelServices *panelServices() {
    return hostServices().panels;
}

// Needs the panel services and their drawing table to be present, so call it only while the host
// provides them.
const host::DrawingTable &drawing() {
    return *panelServices()->drawing;
}

namespace {

// The host may read a descriptor after addControl returns, so each lives on while its panel
// is open. One sub-panel is open at a time, and the largest has 35 controls.
constexpr int kMaxSubPanelControls = 40;
// A fixed array never moves its elements, so an address given to the host stays good while further
// controls are added; a growing vector would break that.
host::ControlDescriptor keptDescriptors[kMaxSubPanelControls];
int keptCount = 0;

}  // namespace

// Only the count goes back to 0. The old descriptors stay readable until addControl overwrites
// them one by one, so call this once per panel, before its first control and after the previous
// panel has closed.
void beginSubPanelControls() {
    keptCount = 0;
}

host::ControlHandle addControl(host::PanelHandle panel, const char *typeName,
                               const host::ControlDescriptor &descriptor, const char *label) {
    // The 41st control of a panel is refused with null, just as when the host fails to make one.
    if (keptCount == kMaxSubPanelControls) return nullptr;
    // The place is taken before the host is asked, so a control the host refuses still uses up one
    // of the 40.
    host::ControlDescriptor &kept = keptDescriptors[keptCount++];
    kept = descriptor;
    return panelServices()->addControl(panel, typeName, &kept, label);
}

namespace {

// Controls the host failed to make are null; requests on them do nothing and read 0.
void setInteger(host::ControlHandle control, int tag, int value) {
    if (control == nullptr) return;
    host::ControlValue v{};
    v.integer = {host::kValueInteger, value};
    control->set(control, tag, &v);
}

int getInteger(host::ControlHandle control, int tag) {
    if (control == nullptr) return 0;
    host::ControlValue v{};
    // Starting from 0 means a get that writes nothing also reads as 0.
    v.integer = {host::kValueInteger, 0};
    control->get(control, tag, &v);
    return v.integer.value;
}

void setPointer(host::ControlHandle control, int tag, void *pointer) {
    if (control == nullptr) return;
    host::ControlValue v{};
    v.pointer = {host::kValuePointer, pointer};
    control->set(control, tag, &v);
}

}  // namespace

void placeControl(host::ControlHandle control, int x, int y) {
    setInteger(control, host::kControlX, x);
    setInteger(control, host::kControlY, y);
}

// With x = 100 and a label 30 wide, the control goes to 70 and its value field begins at 100. The
// width comes from the host, so the control must already have been added.
void placeValueField(host::ControlHandle control, int x, int y) {
    placeControl(control, x - getInteger(control, host::kControlLabelWidth), y);
}

int controlInteger(host::ControlHandle control) {
    return getInteger(control, host::kControlValue);
}

void setControlInteger(host::ControlHandle control, int value) {
    setInteger(control, host::kControlValue, value);
}

// The length excludes the terminator: "abc" gives 3. `text` itself must not be null, since only
// the control is checked.
void setControlText(host::ControlHandle control, const char *text) {
    if (control == nullptr) return;
    int length = 0;
    while (text[length] != '\0') ++length;
    host::ControlValue v{};
    v.text = {host::kValueText, const_cast<char *>(text), length};
    control->set(control, host::kControlValue, &v);
}

void setEventCallback(host::ControlHandle control, host::ControlEventCallback callback,
                      void *userData) {
    // A callback travels as a plain data pointer, which relies on the platform giving both kinds
    // of pointer the same size.
    setPointer(control, host::kControlEventCallback, reinterpret_cast<void *>(callback));
    setPointer(control, host::kControlUserData, userData);
}

void setDrawCallback(host::ControlHandle control, host::ControlDrawCallback callback) {
    setPointer(control, host::kControlDrawCallback, reinterpret_cast<void *>(callback));
}

DrawingOrigin drawingOrigin(host::ControlHandle control) {
    return {getInteger(control, host::kControlOriginX), getInteger(control, host::kControlOriginY)};
}

void drawControl(host::ControlHandle control, int mode) {
    if (control != nullptr) control->draw(control, mode);
}

// The kind word alone describes a boolean; the other descriptors below put their kind first and
// follow it with their measures.
host::ControlDescriptor booleanDescriptor() {
    host::ControlDescriptor d{};
    d.kind = host::kDescribeBoolean;
    return d;
}

host::ControlDescriptor rangeDescriptor(int width, int minimum, int maximum) {
    host::ControlDescriptor d{};
    d.range = {host::kDescribeRange, width, minimum, maximum};
    return d;
}

host::ControlDescriptor areaDescriptor(int width, int height) {
    host::ControlDescriptor d{};
    d.area = {host::kDescribeArea, width, height};
    return d;
}

// Only the pointer to the list is stored, and addControl's copy shares it, so the items must
// outlive the panel. The static lists above do.
host::ControlDescriptor choiceDescriptor(const char *const *items, int popupWidth) {
    host::ControlDescriptor d{};
    d.choice = {host::kDescribeChoice, items, popupWidth};
    return d;
}

host::ControlDescriptor textDescriptor(int width) {
    host::ControlDescriptor d{};
    d.text = {host::kDescribeText, width};
    return d;
}

}  // namespace velluto
