// GTK is initialised once, only when windows are wanted, so script runs need no display.
#include "window_front.h"

#include <gtk/gtk.h>

#include <cstdlib>

namespace edit {

std::string openDisplay() {
    const char *display = std::getenv("DISPLAY");
    const char *wayland = std::getenv("WAYLAND_DISPLAY");
    if ((display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0')) {
        return "no display to show the panel on (DISPLAY is not set)";
    }
    if (!gtk_init_check(nullptr, nullptr)) {
        return std::string("cannot open the display \"") + (display != nullptr ? display : "") +
               "\"";
    }
    return {};
}

}  // namespace edit
