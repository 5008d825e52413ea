// Getting and setting the values of the host's controls through their value records, and the
// four draw requests. Null controls are ignored, so a caller needs no check of its own.
#pragma once

#include <cstddef>

#include "host/panel_services.h"

namespace velluto {

int getInteger(host::ControlHandle control, int tag = host::kControlValue);
void setInteger(host::ControlHandle control, int value, int tag = host::kControlValue);
double getDouble(host::ControlHandle control);
void setDouble(host::ControlHandle control, double value);
void getDoubles(host::ControlHandle control, double (&values)[3]);
void setDoubles(host::ControlHandle control, const double (&values)[3]);
void getIntegers(host::ControlHandle control, int (&values)[3]);
void setIntegers(host::ControlHandle control, const int (&values)[3]);
void *getPointer(host::ControlHandle control, int tag = host::kControlValue);
void setPointer(host::ControlHandle control, void *pointer, int tag = host::kControlValue);

// Reads the control's text into `buffer` of `size` bytes; the result always ends with a zero,
// whatever the host writes.
void getText(host::ControlHandle control, char *buffer, int size);
// Answers false, leaving `buffer` empty, when the text would not fit with its terminator
// (`size` up to 1024).
bool getTextWhole(host::ControlHandle control, char *buffer, int size);
void setText(host::ControlHandle control, const char *text);

void drawControl(host::ControlHandle control, int mode);
inline void showControl(host::ControlHandle c) {
    drawControl(c, host::kDrawShow);
}
inline void hideControl(host::ControlHandle c) {
    drawControl(c, host::kDrawHide);
}
inline void ghostControl(host::ControlHandle c) {
    drawControl(c, host::kDrawGhost);
}
inline void refreshControl(host::ControlHandle c) {
    drawControl(c, host::kDrawRefresh);
}
// Shown when `shown`, else ghosted.
inline void showOrGhost(host::ControlHandle c, bool shown) {
    drawControl(c, shown ? host::kDrawShow : host::kDrawGhost);
}

// Places the control at (x, y); a starred x puts its value field, not its label, at x.
void placeControl(host::ControlHandle control, int x, int y, bool starred);

}  // namespace velluto
