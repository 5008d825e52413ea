// The plug-in's side of a control's contents: its descriptor, copied when the control is made,
// and its value moved through value records of the kind the control type holds.
#pragma once

#include <string>

#include "hostsim/panels/panel_model.h"

namespace hostsim {

// Each answers empty on success, or what was wrong with the plug-in's call.
std::string adoptDescriptor(Control &control, const host::ControlDescriptor *descriptor);
std::string readValue(const Control &control, host::ControlValue &value);
std::string writeValue(Control &control, const host::ControlValue &value);

// A slider's value brought into its range.
int clampToRange(const Control &control, int value);

}  // namespace hostsim
