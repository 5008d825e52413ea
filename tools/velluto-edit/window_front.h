// The GTK side: the display, and the windows that show the stand-in panels to a person.
#pragma once

#include <string>

namespace edit {

// Initialises GTK on the display; answers "" or why there is none to show a window on.
std::string openDisplay();

}  // namespace edit
