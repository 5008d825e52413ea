// Descriptors and value records of controls.
#include "hostsim/panels/control_values.h"

#include <algorithm>
#include <cstring>

#include "hostsim/panels/panel_look.h"

namespace hostsim {

namespace {

// Bounds that keep a descriptor without its terminating null, or with a wild count, finite.
constexpr int kMaximumChoices = 4096;
constexpr int kMaximumListCount = 100000;

// Widths and heights beyond any screen are brought back, so that sizes never overflow.
int extent(int pixels) {
    // Negative sizes become 0 here, so the geometry can count on widths and heights that are not
    // below zero.
    return std::clamp(pixels, 0, look::kMaximumExtent);
}

// The expected kind comes from the type table, so for a control that holds no value the message
// names kind 0.
std::string kindProblem(const Control &control, int kind, const char *what) {
    return describe(control) + ": " + what + " of kind " + std::to_string(kind) +
           ", expected kind " + std::to_string(controlTypeInfo(control.type).valueKind);
}

// Copies the strings, so the control does not depend on the plug-in's array after the call. A null
// array leaves the control without choices.
void copyChoices(Control &control, const char *const *items) {
    control.choices.clear();
    // The bound is tested before items[i] is read, so no entry past the limit is touched.
    for (int i = 0; items != nullptr && i < kMaximumChoices && items[i] != nullptr; ++i) {
        control.choices.emplace_back(items[i]);
    }
}

}  // namespace

// Both refusals come before the first assignment, so a control whose descriptor is refused keeps
// what it had. The kind is compared before any kind's fields are read, because it tells which of
// them the plug-in filled in.
std::string adoptDescriptor(Control &control, const host::ControlDescriptor *descriptor) {
    const ControlTypeInfo &info = controlTypeInfo(control.type);
    if (descriptor == nullptr) return std::string(info.typeName) + ": no descriptor";
    if (descriptor->kind != info.descriptorKind) {
        return describe(control) + ": descriptor kind " + std::to_string(descriptor->kind) +
               ", expected " + std::to_string(info.descriptorKind);
    }
    switch (descriptor->kind) {
        case host::kDescribeText:
            control.width = extent(descriptor->text.width);
            break;
        case host::kDescribeChoice:
            copyChoices(control, descriptor->choice.items);
            control.width = extent(descriptor->choice.popupWidth);
            break;
        case host::kDescribeRange:
            control.width = extent(descriptor->range.width);
            control.minimum = descriptor->range.minimum;
            // A maximum below the minimum is raised to it, since std::clamp in clampToRange is
            // undefined for reversed limits.
            control.maximum = std::max(descriptor->range.maximum, descriptor->range.minimum);
            // Must follow both limits. The slider starts at the value nearest to 0: a range of 5
            // to 20 starts at 5, one of -10 to 10 at 0.
            control.integer = clampToRange(control, 0);
            break;
        case host::kDescribeItem: {
            const host::ItemDescriptor &item = descriptor->item;
            control.itemLookup = item.lookup;
            control.itemType = item.itemType;
            control.width = extent(item.width);
            // A null list leaves itemList unset, which makes listedItems walk the scene through
            // the lookup. A list with count 0 is still a list, and an empty one. The pointers are
            // copied, not the items behind them.
            if (item.list != nullptr) {
                const int count = std::clamp(item.count, 0, kMaximumListCount);
                control.itemList.emplace(item.list, item.list + count);
            }
            break;
        }
        case host::kDescribeCustomPopup:
            control.width = extent(descriptor->popup.width);
            // Keeps the callbacks rather than the names, so the entries are asked for again at
            // each use and can change while the panel exists.
            control.popupCount = descriptor->popup.count;
            control.popupName = descriptor->popup.name;
            break;
        case host::kDescribeArea:
            control.width = extent(descriptor->area.width);
            control.height = extent(descriptor->area.height);
            break;
        default:  // float, triples and booleans describe nothing more
            break;
    }
    return {};
}

int clampToRange(const Control &control, int value) {
    if (control.type != ControlType::miniSlider) return value;
    return std::clamp(value, control.minimum, control.maximum);
}

// The record must arrive with its kind already set to the one the control type holds; on a
// mismatch nothing is written to it.
std::string readValue(const Control &control, host::ControlValue &value) {
    const int expected = controlTypeInfo(control.type).valueKind;
    if (expected == kValueNone) return kindProblem(control, value.kind, "a value asked");
    if (value.kind != expected) return kindProblem(control, value.kind, "value record");
    switch (expected) {
        case host::kValueText: {
            host::TextValue &text = value.text;
            // A record with no room for text counts as success and is left as it is.
            if (text.text == nullptr || text.length <= 0) break;
            // One byte is kept for the terminating null: with length 8, a text of 10 characters is
            // cut to 7, and with length 1 the result is an empty string.
            const std::size_t count =
                std::min(control.text.size(), static_cast<std::size_t>(text.length - 1));
            std::memcpy(text.text, control.text.data(), count);
            text.text[count] = '\0';
            break;
        }
        case host::kValueInteger:
            value.integer.value = control.integer;
            break;
        case host::kValueDouble:
            value.number.value = control.number;
            break;
        case host::kValuePointer:
            value.pointer.pointer = control.item;
            break;
        case host::kValueIntegerTriple:
            std::copy(control.integers.begin(), control.integers.end(), value.integers.values);
            break;
        case host::kValueDoubleTriple:
            std::copy(control.numbers.begin(), control.numbers.end(), value.doubles.values);
            break;
    }
    return {};
}

std::string writeValue(Control &control, const host::ControlValue &value) {
    const int expected = controlTypeInfo(control.type).valueKind;
    if (expected == kValueNone) return kindProblem(control, value.kind, "a value set");
    if (value.kind != expected) return kindProblem(control, value.kind, "value record");
    switch (expected) {
        case host::kValueText: {
            const host::TextValue &text = value.text;
            // Reads at most length bytes, so a text that lacks its terminating null is taken up to
            // that length. A null pointer or a length of 0 or less clears the control's text.
            const std::size_t count =
                text.text == nullptr || text.length <= 0
                    ? 0
                    : strnlen(text.text, static_cast<std::size_t>(text.length));
            control.text.assign(text.text == nullptr ? "" : text.text, count);
            break;
        }
        case host::kValueInteger:
            // A slider set to 50 in a range of 0 to 20 holds 20, and readValue reports 20. Other
            // types keep the number as given, and selectedItemName answers empty for an index that
            // selects nothing.
            control.integer = clampToRange(control, value.integer.value);
            break;
        case host::kValueDouble:
            control.number = value.number.value;
            break;
        case host::kValuePointer:
            control.item = value.pointer.pointer;
            break;
        case host::kValueIntegerTriple:
            std::copy(value.integers.values, value.integers.values + 3, control.integers.begin());
            break;
        case host::kValueDoubleTriple:
            std::copy(value.doubles.values, value.doubles.values + 3, control.numbers.begin());
            break;
    }
    return {};
}

}  // namespace hostsim
