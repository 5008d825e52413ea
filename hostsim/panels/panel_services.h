// The stand-in "LWPanelServices": panels and controls behind the host's records, drawn with
// cairo and pango on each panel's own raster, and a PanelUser who answers every open panel.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "host/panel_services.h"
#include "hostsim/panels/panel_model.h"
#include "hostsim/panels/panel_user.h"
#include "hostsim/panels/panel_view.h"

namespace hostsim {

// Sub-panels opened from handlers of sub-panels nest no deeper than this.
inline constexpr int kMaximumPanelNesting = 8;

class PanelServices {
  public:
    PanelServices();
    ~PanelServices();
    PanelServices(const PanelServices &) = delete;
    PanelServices &operator=(const PanelServices &) = delete;

    // The record the lookup answers; the plug-in writes its slot 12.
    host::PanelServices *record() { return &record_; }
    static PanelServices *active() { return active_; }

    // Who answers the panels that open. Without a user a panel is cancelled at once, with an
    // error of the user.
    void setUser(std::shared_ptr<PanelUser> user) { user_ = std::move(user); }
    void setUser(std::function<void(PanelView &)> function);
    PanelUser *user() const { return user_.get(); }

    // Failure switch: after `successes` more panels, creating a panel fails until allowed.
    void failPanelCreation(int successes = 0) { creationsLeft_ = successes; }
    void allowPanelCreation() { creationsLeft_ = -1; }

    // The plug-in's misuse of the interface: unknown type names, wrong descriptor or value
    // kinds, stale handles, unknown tags and colour codes. A correct plug-in leaves it empty.
    const std::vector<std::string> &interfaceProblems() const { return problems_; }
    // The user's faults: panels left open, no user, nesting too deep, scripts that failed.
    const std::vector<std::string> &userErrors() const { return userErrors_; }
    void clearDiagnostics();

    int panelsCreated() const { return panelsCreated_; }
    int panelsOpened() const { return panelsOpened_; }
    std::size_t livePanels() const { return panels_.size(); }
    // Titles of the panels in the order they were opened.
    const std::vector<std::string> &openedTitles() const { return openedTitles_; }

    // Used by the records' entries, the drawing table and PanelView.
    Panel *findPanel(host::PanelHandle handle, const char *caller);
    Control *findControl(host::ControlHandle handle, const char *caller);
    void problem(std::string text);
    void userError(std::string text);
    // Lays out, sizes the raster and draws everything: frame, controls, canvases, the panel's
    // own drawing.
    void paintPanel(Panel &panel);
    // Draws one control as it now is (and calls a canvas's draw callback), when its panel is
    // open and the control not hidden; then what lies over it, as when the whole panel is
    // drawn: the controls made after it that overlap it, and the panel's own drawing.
    void paintControl(Control &control);
    void fireEvent(Control &control);

  private:
    host::PanelHandle create(const char *title);
    void destroy(Panel *panel);
    int open(Panel &panel);
    void getPanel(Panel &panel, int tag, void *value);
    void setPanel(Panel &panel, int tag, void *value);
    host::ControlHandle addControl(Panel &panel, const char *typeName, void *descriptor,
                                   const char *label);
    void drawControl(Control &control, int mode);
    void getControl(Control &control, int tag, host::ControlValue *value);
    void setControl(Control &control, int tag, host::ControlValue *value);
    // The control alone; false when it is not drawn (panel closed, control hidden).
    bool paintAlone(Control &control);
    // After `changed` was drawn anew: the controls from `firstControl` on that overlap it (and
    // those overlapping them), then the panel's own drawing over all of these places.
    void restack(Panel &panel, int firstControl, const PixelRect &changed);

    static host::PanelHandle createEntry(const char *title, void *services);
    static void destroyEntry(host::PanelHandle panel);
    static int openEntry(host::PanelHandle panel, int flags);
    static void getEntry(host::PanelHandle panel, int tag, void *value);
    static void setEntry(host::PanelHandle panel, int tag, void *value);
    static host::ControlHandle addControlEntry(host::PanelHandle panel, const char *typeName,
                                               void *descriptor, const char *label);
    static void controlDrawEntry(host::ControlHandle control, int mode);
    static void controlGetEntry(host::ControlHandle control, int tag, host::ControlValue *value);
    static void controlSetEntry(host::ControlHandle control, int tag, host::ControlValue *value);

    static PanelServices *active_;
    host::PanelServices record_{};
    std::map<host::PanelHandle, std::unique_ptr<Panel>> panels_;
    std::unordered_map<host::ControlHandle, Control *> controls_;
    std::shared_ptr<PanelUser> user_;
    int creationsLeft_ = -1;  // -1: no failure switched on
    int openDepth_ = 0;
    int panelsCreated_ = 0;
    int panelsOpened_ = 0;
    std::vector<std::string> openedTitles_;
    std::vector<std::string> problems_;
    std::vector<std::string> userErrors_;
};

}  // namespace hostsim
