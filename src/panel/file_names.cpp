// The message for a file name too long for the buffer it must go into.
#include "panel/file_names.h"

#include <cstdio>
#include <cstring>

#include "services/module_state.h"

namespace velluto {

void reportNameTooLong(int size) {
    const host::MessageService *messages = hostServices().messages;
    if (messages == nullptr) return;
    char second[80];
    std::snprintf(second, sizeof second, "Names of at most %d characters can be used.", size - 1);
    messages->error("The chosen file name is too long.", second);
}

bool nameFits(const char *text, int size) {
    if (std::strlen(text) < static_cast<std::size_t>(size - 1)) return true;
    reportNameTooLong(size);
    return false;
}

}  // namespace velluto
