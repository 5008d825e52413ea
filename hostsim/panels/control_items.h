// The entries a choosing control offers: choice items, custom popup names from the plug-in's
// callbacks, and host items (with "(none)" first) from the item list or the scene.
#pragma once

#include <string>
#include <vector>

#include "hostsim/panels/panel_model.h"

namespace hostsim {

inline constexpr const char *kNoItemName = "(none)";

bool offersItems(const Control &control);
std::vector<std::string> controlItems(const Control &control);
// The entry the value selects, or empty when it selects none.
std::string selectedItemName(const Control &control);

// Host item lists: entry 0 is "(none)", entry i the (i - 1)th item.
std::vector<void *> listedItems(const Control &control);

}  // namespace hostsim
