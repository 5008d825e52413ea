// The control types the stand-in panels know: their host type names, the descriptor kind each
// accepts and the kind of value it holds.
#pragma once

#include <optional>
#include <string_view>

#include "host/panel_services.h"

namespace hostsim {

enum class ControlType {
    tabChoice,
    boolButton,
    boolean,
    popup,
    choice,
    customPopup,
    miniSlider,
    floatField,
    vector,
    canvas,
    button,
    fileButton,
    itemList,
    miniRgb,
    info,
};

// No value: the control only draws or fires events.
inline constexpr int kValueNone = 0;

struct ControlTypeInfo {
    ControlType type;
    const char *typeName;  // as the plug-in names it, e.g. "MiniSliderControl"
    int descriptorKind;    // the one descriptor kind the type accepts
    int valueKind;         // host::ValueKind of tag 4, or kValueNone
};

std::optional<ControlType> controlTypeByName(std::string_view typeName);
const ControlTypeInfo &controlTypeInfo(ControlType type);

}  // namespace hostsim
