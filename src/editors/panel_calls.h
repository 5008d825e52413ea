// Thin calls on the host's panel services for the sub-panels: adding and placing controls,
// their values, callbacks and draw requests, so that the panels read as their layout tables.
#pragma once

#include "host/panel_services.h"
#include "instance/record/constants.h"
#include "instance/record/enumerations.h"

namespace velluto {

host::PanelServices *panelServices();
const host::DrawingTable &drawing();

// Starts the controls of a new sub-panel: the descriptors of the one before are let go.
void beginSubPanelControls();
// A control of the open sub-panel, or null when the host cannot make it.
host::ControlHandle addControl(host::PanelHandle panel, const char *typeName,
                               const host::ControlDescriptor &descriptor, const char *label);

// A plain x is the control's own; a starred x is where its value field begins, that is the
// control's x plus its label width.
void placeControl(host::ControlHandle control, int x, int y);
void placeValueField(host::ControlHandle control, int x, int y);

int controlInteger(host::ControlHandle control);
void setControlInteger(host::ControlHandle control, int value);
void setControlText(host::ControlHandle control, const char *text);

void setEventCallback(host::ControlHandle control, host::ControlEventCallback callback,
                      void *userData);
void setDrawCallback(host::ControlHandle control, host::ControlDrawCallback callback);

struct DrawingOrigin {
    int x, y;
};
DrawingOrigin drawingOrigin(host::ControlHandle control);

// A draw request (host::kDrawHide, kDrawShow, kDrawGhost, kDrawRefresh); nothing for null.
void drawControl(host::ControlHandle control, int mode);

// Descriptors of the kinds the sub-panels use.
host::ControlDescriptor booleanDescriptor();
host::ControlDescriptor rangeDescriptor(int width, int minimum, int maximum);
host::ControlDescriptor areaDescriptor(int width, int height);
host::ControlDescriptor choiceDescriptor(const char *const *items, int popupWidth);
host::ControlDescriptor textDescriptor(int width);

}  // namespace velluto

namespace velluto {

// Item lists of choice controls, ended by null as the host expects.
extern const char *const kChannelChoiceItems[kChannelCount + 1];
extern const char *const kSpectrumSourceChoiceItems[kSpectrumSourceCount + 1];

}  // namespace velluto
