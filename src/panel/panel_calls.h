// What the sub-panels need of the host's panel services beyond the settings panel's value
// helpers (panel/control_values.h): adding controls with descriptors that live while the
// sub-panel is open (the one way every sub-panel makes its controls), callbacks and drawing
// origins.
#pragma once

#include "host/panel_services.h"
#include "panel/control_values.h"
#include "record/constants.h"
#include "record/enumerations.h"

namespace velluto {

host::PanelServices *panelServices();
const host::DrawingTable &drawing();

// Starts the controls of a new sub-panel: the descriptors of the one before are let go.
void beginSubPanelControls();
// A control of the open sub-panel, or null when the host cannot make it.
host::ControlHandle addControl(host::PanelHandle panel, const char *typeName,
                               const host::ControlDescriptor &descriptor, const char *label);

void setEventCallback(host::ControlHandle control, host::ControlEventCallback callback,
                      void *userData);
void setDrawCallback(host::ControlHandle control, host::ControlDrawCallback callback);

struct DrawingOrigin {
    int x, y;
};
DrawingOrigin drawingOrigin(host::ControlHandle control);

// Descriptors of the kinds the sub-panels use.
host::ControlDescriptor kindDescriptor(int kind);  // booleans, floats, triples
host::ControlDescriptor booleanDescriptor();
host::ControlDescriptor rangeDescriptor(int width, int minimum, int maximum);
host::ControlDescriptor areaDescriptor(int width, int height);
host::ControlDescriptor choiceDescriptor(const char *const *items, int popupWidth);
host::ControlDescriptor textDescriptor(int width);

}  // namespace velluto
