// Value records of the panel services, filled and read one kind at a time.
#include "panel/control_values.h"

#include <cstring>

namespace velluto {

namespace {

constexpr int kLongestWholeText = 1023;

// The record starts zeroed, so a null control reads as 0, 0.0 or a null pointer depending on the
// kind asked for. The kind is set before the call to tell the control which form to fill in.
host::ControlValue fetch(host::ControlHandle control, int tag, int kind) {
    host::ControlValue value{};
    value.kind = kind;
    if (control != nullptr) control->get(control, tag, &value);
    return value;
}

// The control gets the address of this function's own copy, which is valid only during the call. A
// null control is ignored.
void store(host::ControlHandle control, int tag, host::ControlValue value) {
    if (control != nullptr) control->set(control, tag, &value);
}

}  // namespace

int getInteger(host::ControlHandle control, int tag) {
    return fetch(control, tag, host::kValueInteger).integer.value;
}

void setInteger(host::ControlHandle control, int value, int tag) {
    host::ControlValue v{};
    v.integer = {host::kValueInteger, value};
    store(control, tag, v);
}

double getDouble(host::ControlHandle control) {
    return fetch(control, host::kControlValue, host::kValueDouble).number.value;
}

void setDouble(host::ControlHandle control, double value) {
    host::ControlValue v{};
    v.number = {host::kValueDouble, value};
    store(control, host::kControlValue, v);
}

// A null control overwrites all three values with zero; it does not leave them as they were.
void getDoubles(host::ControlHandle control, double (&values)[3]) {
    const host::ControlValue v = fetch(control, host::kControlValue, host::kValueDoubleTriple);
    for (int k = 0; k < 3; ++k) values[k] = v.doubles.values[k];
}

void setDoubles(host::ControlHandle control, const double (&values)[3]) {
    host::ControlValue v{};
    v.doubles = {host::kValueDoubleTriple, {values[0], values[1], values[2]}};
    store(control, host::kControlValue, v);
}

void getIntegers(host::ControlHandle control, int (&values)[3]) {
    const host::ControlValue v = fetch(control, host::kControlValue, host::kValueIntegerTriple);
    for (int k = 0; k < 3; ++k) values[k] = v.integers.values[k];
}

void setIntegers(host::ControlHandle control, const int (&values)[3]) {
    host::ControlValue v{};
    v.integers = {host::kValueIntegerTriple, {values[0], values[1], values[2]}};
    store(control, host::kControlValue, v);
}

void *getPointer(host::ControlHandle control, int tag) {
    return fetch(control, tag, host::kValuePointer).pointer.pointer;
}

void setPointer(host::ControlHandle control, void *pointer, int tag) {
    host::ControlValue v{};
    v.pointer = {host::kValuePointer, pointer};
    store(control, tag, v);
}

void getText(host::ControlHandle control, char *buffer, int size) {
    if (size <= 0) return;
    // Clearing the buffer makes the result an empty text when the control is null or writes
    // nothing.
    std::memset(buffer, 0, static_cast<std::size_t>(size));
    host::ControlValue v{};
    v.text = {host::kValueText, buffer, size};
    if (control != nullptr) control->get(control, host::kControlValue, &v);
    // Ends the text even if the control filled the whole buffer.
    buffer[size - 1] = '\0';
}

// With a size of 80, up to 80 characters are read into 81 bytes of the probe: a length of 79 fits
// and is copied with its terminator, while 80 answers false.
bool getTextWhole(host::ControlHandle control, char *buffer, int size) {
    // One byte more than the caller's buffer tells a text that fits from one that was cut.
    char probe[kLongestWholeText + 2];
    if (size <= 0) return false;
    // From here on, a false answer leaves the caller with an empty text, never a cut one.
    buffer[0] = '\0';
    // The largest size let through is 1024, whose size + 1 exactly fills the 1025 bytes of the
    // probe.
    if (size > kLongestWholeText + 1) return false;
    getText(control, probe, size + 1);
    const std::size_t length = std::strlen(probe);
    if (length >= static_cast<std::size_t>(size)) return false;
    std::memcpy(buffer, probe, length + 1);
    return true;
}

void setText(host::ControlHandle control, const char *text) {
    host::ControlValue v{};
    // The length leaves out the terminator, and `text` must not be null. The cast is needed
    // because reading and writing share one record with a writable pointer.
    v.text = {host::kValueText, const_cast<char *>(text), static_cast<int>(std::strlen(text))};
    store(control, host::kControlValue, v);
}

void drawControl(host::ControlHandle control, int mode) {
    if (control != nullptr) control->draw(control, mode);
}

// For a starred control at x 220 whose label is 130 wide, the control is put at 90 so that its
// value field begins at 220. Controls with labels of different lengths thus line up on their
// fields.
void placeControl(host::ControlHandle control, int x, int y, bool starred) {
    if (control == nullptr) return;
    const int labelWidth = starred ? getInteger(control, host::kControlLabelWidth) : 0;
    setInteger(control, x - labelWidth, host::kControlX);
    setInteger(control, y, host::kControlY);
}

}  // namespace velluto
