// The main panel's life: build on a working copy, run modally, commit on OK, release.
#include "panel/settings_panel.h"

#include <cstring>
#include <memory>
#include <new>

#include "panel/control_table.h"
#include "panel/control_values.h"
#include "panel/main_panel_layout.h"
#include "panel/page_rules.h"
#include "panel/page_sync.h"
#include "panel/panel_session.h"
#include "panel/working_copy.h"
#include "record/record_parts.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr const char *kPanelTitle = "Velluto";

void drawMainPanel(host::PanelHandle panel) {
    const host::PanelServices *services = hostServices().panels;
    if (services == nullptr) return;
    int width = 0;
    services->get(panel, host::kPanelWidth, &width);
    for (int y : layout::kSeparatorRows) services->drawing->border(panel, 0, 0, y, width, 0);
    refreshControl(mainControl(kTabRow));
}

void setPanelSize(host::PanelServices &services, host::PanelHandle panel) {
    int width = layout::kPanelWidth;
    int height = layout::kPanelHeight;
    services.set(panel, host::kPanelWidth, &width);
    services.set(panel, host::kPanelHeight, &height);
    services.set(panel, host::kPanelDrawCallback, reinterpret_cast<void *>(&drawMainPanel));
}

// Both file buttons show the module's preset file name, which lasts from panel to panel.
void showPresetName() {
    setText(mainControl(kLoadPresetButton), panelState().presetFileName);
    setText(mainControl(kSavePresetButton), panelState().presetFileName);
}

// Runs the built panel; answers true on OK.
bool runPanel(host::PanelServices &services, host::PanelHandle panel, host::GlobalLookup lookup) {
    PanelSession &session = panelSession();
    buildMainPanelControls(panel, lookup);
    setInteger(mainControl(kDisableButton), session.workingCopy->disabled);
    showPresetName();
    setPanelSize(services, panel);
    const int c = panelState().currentChannel;
    loadPage(c);
    applyIgnoreImageRule(getInteger(mainControl(kIgnoreImageBox)));
    if (services.open(panel, host::kPanelOpenModal) == 0) return false;
    readBackPage(panelState().currentChannel);
    return true;
}

}  // namespace

void runMainPanel(host::GlobalLookup lookup, MapperInstance &instance) {
    host::PanelServices &services = *hostServices().panels;
    PanelSession &session = panelSession();
    // What the instance holds now, handed back to the owners if OK replaces it.
    std::unique_ptr<HeldParts> held(new (std::nothrow) HeldParts(instance));
    session.workingCopy = makeWorkingCopy(instance);
    if (held == nullptr || session.workingCopy == nullptr) {
        releaseWorkingCopy(session.workingCopy);
        session = PanelSession{};
        return;
    }
    session.instance = &instance;
    services.globalLookup = lookup;

    session.mainPanel = services.create(kPanelTitle, &services);
    bool committed = false;
    if (session.mainPanel != nullptr) {
        committed = runPanel(services, session.mainPanel, lookup);
        services.destroy(session.mainPanel);
    }
    if (committed) {
        std::memcpy(static_cast<void *>(&instance), session.workingCopy, sizeof instance);
    } else {
        // Cancel: the working copy's parts go back; the instance still holds its own.
        held.reset(new (std::nothrow) HeldParts(*session.workingCopy));
    }
    releaseWorkingCopy(session.workingCopy);
    session = PanelSession{};
    // Each part is released unless a registered record (the instance, the host's copies of
    // it) still holds it.
    if (held != nullptr) held->drop(hostServices().envelopes);
}

}  // namespace velluto
