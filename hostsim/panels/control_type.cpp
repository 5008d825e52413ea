// The table of control types.
#include "hostsim/panels/control_type.h"

#include <array>

namespace hostsim {

namespace {

using host::kDescribeArea;
using host::kDescribeBoolean;
using host::kDescribeChoice;
using host::kDescribeCustomPopup;
using host::kDescribeDistanceTriple;
using host::kDescribeFloat;
using host::kDescribeIntegerTriple;
using host::kDescribeItem;
using host::kDescribeRange;
using host::kDescribeText;

// In the order of ControlType.
constexpr std::array<ControlTypeInfo, 15> kControlTypes = {{
    {ControlType::tabChoice, "TabChoiceControl", kDescribeChoice, host::kValueInteger},
    {ControlType::boolButton, "BoolButtonControl", kDescribeBoolean, host::kValueInteger},
    {ControlType::boolean, "BoolControl", kDescribeBoolean, host::kValueInteger},
    {ControlType::popup, "PopupControl", kDescribeChoice, host::kValueInteger},
    {ControlType::choice, "ChoiceControl", kDescribeChoice, host::kValueInteger},
    {ControlType::customPopup, "CustomPopupControl", kDescribeCustomPopup, host::kValueInteger},
    {ControlType::miniSlider, "MiniSliderControl", kDescribeRange, host::kValueInteger},
    {ControlType::floatField, "FloatControl", kDescribeFloat, host::kValueDouble},
    {ControlType::vector, "FVecControl", kDescribeDistanceTriple, host::kValueDoubleTriple},
    {ControlType::canvas, "CanvasControl", kDescribeArea, kValueNone},
    {ControlType::button, "ButtonControl", kDescribeArea, kValueNone},
    {ControlType::fileButton, "FileButtonControl", kDescribeText, host::kValueText},
    {ControlType::itemList, "LWListControl", kDescribeItem, host::kValuePointer},
    {ControlType::miniRgb, "MiniRGBControl", kDescribeIntegerTriple, host::kValueIntegerTriple},
    {ControlType::info, "InfoControl", kDescribeText, host::kValueText},
}};

}  // namespace

// Goes through the table row by row and needs an exact match, upper and lower case included. A
// name that is not in the table gives nullopt, which leaves it to the caller to refuse the
// control.
std::optional<ControlType> controlTypeByName(std::string_view typeName) {
    for (const ControlTypeInfo &info : kControlTypes) {
        if (typeName == info.typeName) return info.type;
    }
    return std::nullopt;
}

// Uses the enumerator's number as the row index without searching, so the rows must keep the order
// of ControlType. For example miniSlider has the number 6 and its row is the seventh. A type added
// in the middle of the enum needs its row at the same place; otherwise the types after it get a
// neighbour's descriptor and value kinds, and adoptDescriptor, readValue and writeValue check
// against the wrong ones. The reference stays valid for the whole run.
const ControlTypeInfo &controlTypeInfo(ControlType type) {
    return kControlTypes[static_cast<std::size_t>(type)];
}

}  // namespace hostsim
