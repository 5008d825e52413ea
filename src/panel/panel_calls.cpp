/*
 * Makes a sub-panel's controls through the host and builds the descriptors they need. A sub-panel
 * first calls beginSubPanelControls, then gives descriptors to addControl, which keeps a copy in a
 * module-wide array and hands the host that copy's address. The callback setters and drawingOrigin
 * go through the shared control value helpers instead.
 */
#include "panel/panel_calls.h"

#include "services/module_state.h"

namespace velluto {

host::PanelServices *panelServices() {
    return hostServices().panels;
}

const host::DrawingTable &drawing() {
    return *panelServices()->drawing;
}

namespace {

// The host may read a descriptor after addControl returns, so each lives on while its panel
// is open. One sub-panel is open at a time, and the largest has 35 controls.
constexpr int kMaxSubPanelControls = 40;
host::ControlDescriptor keptDescriptors[kMaxSubPanelControls];
int keptCount = 0;

}  // namespace

void beginSubPanelControls() {
    // The old entries stay in place until addControl overwrites them, so this must not run while
    // an open sub-panel's controls still use them.
    keptCount = 0;
}

host::ControlHandle addControl(host::PanelHandle panel, const char *typeName,
                               const host::ControlDescriptor &descriptor, const char *label) {
    // A full array gives null without asking the host, the same answer as a control the host could
    // not make.
    if (keptCount == kMaxSubPanelControls) return nullptr;
    host::ControlDescriptor &kept = keptDescriptors[keptCount++];
    // Copying first lets callers pass a temporary, such as the direct result of rangeDescriptor.
    // The slot stays used even if the host returns null.
    kept = descriptor;
    return panelServices()->addControl(panel, typeName, &kept, label);
}

void setEventCallback(host::ControlHandle control, host::ControlEventCallback callback,
                      void *userData) {
    setPointer(control, reinterpret_cast<void *>(callback), host::kControlEventCallback);
    setPointer(control, userData, host::kControlUserData);
}

void setDrawCallback(host::ControlHandle control, host::ControlDrawCallback callback) {
    setPointer(control, reinterpret_cast<void *>(callback), host::kControlDrawCallback);
}

DrawingOrigin drawingOrigin(host::ControlHandle control) {
    return {getInteger(control, host::kControlOriginX), getInteger(control, host::kControlOriginY)};
}

host::ControlDescriptor kindDescriptor(int kind) {
    host::ControlDescriptor d{};
    d.kind = kind;
    return d;
}

host::ControlDescriptor booleanDescriptor() {
    return kindDescriptor(host::kDescribeBoolean);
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
