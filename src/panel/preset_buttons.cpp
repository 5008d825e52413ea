// The preset file buttons. Names travel through the module's 80-byte preset name buffer; a
// name that cannot fit there whole (with the extension or pattern added to it) is refused
// rather than cut, since a cut name can open or overwrite another file.
#include "panel/preset_buttons.h"

#include <cstring>
#include <fstream>

#include "handler/stored_settings.h"
#include "panel/control_values.h"
#include "panel/file_names.h"
#include "panel/page_sync.h"
#include "panel/panel_session.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kPresetPattern = "*.vlt";
constexpr const char *kPresetExtension = ".vlt";
constexpr const char *kPresetExtensionUpper = ".VLT";

// The button's new text, or false (the button put back to the module's name, after a
// message) when it is too long for the buffer.
bool chosenName(host::ControlHandle button, char (&name)[kPresetNameSize]) {
    if (getTextWhole(button, name, kPresetNameSize)) return true;
    reportNameTooLong(kPresetNameSize);
    setText(button, panelState().presetFileName);
    return false;
}

void keepName(const char *name) {
    char(&buffer)[kPresetNameSize] = panelState().presetFileName;
    std::strncpy(buffer, name, kPresetNameSize - 1);
    buffer[kPresetNameSize - 1] = '\0';
}

// The directory part of `path`, up to and including its last "/" or "\".
std::size_t directoryLength(const char *path) {
    const char *slash = std::strrchr(path, '/');
    const char *backslash = std::strrchr(path, '\\');
    const char *last = slash > backslash ? slash : backslash;
    return last == nullptr ? 0 : static_cast<std::size_t>(last - path + 1);
}

}  // namespace

void presetSaveButton(host::ControlHandle control, void *) {
    MapperInstance *m = panelSession().workingCopy;
    char name[kPresetNameSize];
    if (m == nullptr || !chosenName(control, name)) return;
    if (name[0] == '\0') {
        keepName(kPresetPattern);
        setText(control, kPresetPattern);
        return;
    }
    char path[kPresetNameSize];
    std::memcpy(path, name, sizeof path);
    if (std::strstr(path, kPresetExtension) == nullptr &&
        std::strstr(path, kPresetExtensionUpper) == nullptr) {
        if (std::strlen(path) + std::strlen(kPresetExtension) >= kPresetNameSize) {
            reportNameTooLong(kPresetNameSize - static_cast<int>(std::strlen(kPresetExtension)));
            setText(control, panelState().presetFileName);
            return;
        }
        std::strcat(path, kPresetExtension);
    }
    keepName(name);
    readBackPage(panelState().currentChannel);
    // Like every failure of the plug-in, a file that cannot be written is not reported.
    savePresetFile(*m, path);
}

void presetLoadButton(host::ControlHandle control, void *) {
    MapperInstance *m = panelSession().workingCopy;
    char name[kPresetNameSize];
    if (m == nullptr || !chosenName(control, name)) return;
    if (!std::ifstream(name, std::ios::binary)) {
        keepName(kPresetPattern);
        setText(control, kPresetPattern);
        return;
    }
    setText(mainControl(kSavePresetButton), name);
    // The next load starts in the same folder with the preset pattern; a folder too long for
    // the pattern gets the pattern alone.
    char next[kPresetNameSize] = {};
    std::size_t folder = directoryLength(name);
    if (folder + std::strlen(kPresetPattern) >= kPresetNameSize) folder = 0;
    std::memcpy(next, name, folder);
    std::strcat(next, kPresetPattern);
    keepName(next);
    setText(control, next);

    // The loader hands the blocks and envelopes it replaces back to their owners; those only
    // this working copy held go at once.
    if (!loadPresetFile(*m, name).empty()) return;
    loadPage(kColor);
    refreshPage();
}

}  // namespace velluto
