// One open panel as its user sees it: the controls (found by label, type and creation order),
// their places, values and states, the raster, a hit test, and the user's actions. Each action
// that changes a value repaints the control and then fires the control's event callback with
// its user data; actions answer false when refused, and refusal() says why.
#pragma once

#include <cairo.h>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "hostsim/messages.h"
#include "hostsim/panels/control_type.h"
#include "hostsim/panels/panel_model.h"

namespace hostsim {

class PanelServices;

enum class HitKind { nothing, control, okButton, cancelButton };

struct Hit {
    HitKind kind = HitKind::nothing;
    int control = -1;  // creation index
    int part = -1;     // index into valueParts(), -1 on the label
};

class PanelView {
  public:
    PanelView(PanelServices &services, Panel &panel) : services_(services), panel_(panel) {}

    // The panel.
    const std::string &title() const { return panel_.title; }
    int depth() const { return panel_.depth; }  // 0 for the outermost open panel
    int width() const;                          // the plug-in's area, panel pixels
    int height() const;
    bool isOpen() const { return panel_.open && !panel_.closedWithOk; }
    // How the user closed it: OK, Cancel, or not yet.
    std::optional<bool> closedWithOk() const { return panel_.closedWithOk; }
    host::PanelHandle handle() const { return panel_.handle(); }

    // Controls, by creation index 0..controlCount() - 1.
    int controlCount() const { return static_cast<int>(panel_.controls.size()); }
    // The `occurrence`th control (0-based, in creation order) with that label, and type.
    std::optional<int> find(const std::string &label, int occurrence = 0) const;
    std::optional<int> find(ControlType type, const std::string &label, int occurrence = 0) const;
    std::vector<int> findAll(ControlType type) const;
    ControlType type(int control) const;
    const char *typeName(int control) const;
    const std::string &label(int control) const;
    ControlState state(int control) const;
    // The draw requests (host::kDrawHide ... kDrawRefresh) made on a control since it was
    // created or since the last forgetDrawRequests().
    const std::vector<int> &drawRequests(int control) const;
    std::vector<int> controlsWithRequest(int mode) const;  // in creation order
    void forgetDrawRequests();
    host::ControlHandle controlHandle(int control) const;
    // The control as the host holds it: the descriptor's copy, callbacks, user data, and how
    // often its draw callback ran.
    const Control &control(int control) const { return at(control); }
    // Panel pixels: the whole control, its value part, and the parts of valueParts().
    PixelRect rect(int control) const;
    PixelRect valueRect(int control) const;
    std::vector<PixelRect> parts(int control) const;
    int labelWidth(int control) const;
    // Where the plug-in draws in a canvas (the value's top left for other controls).
    int originX(int control) const;
    int originY(int control) const;

    // Values, as the control holds them.
    int integer(int control) const;  // booleans, choices, tabs, popups, sliders
    double number(int control) const;
    std::array<int, 3> integers(int control) const;    // colour
    std::array<double, 3> numbers(int control) const;  // vector
    const std::string &text(int control) const;        // file button, info
    void *item(int control) const;                     // host item list
    // The entries a popup, choice, tab row, custom popup or item list offers.
    std::vector<std::string> items(int control) const;
    // What the control shows: the chosen entry, the number, the text.
    std::string shownText(int control) const;

    // Actions.
    bool click(int control);  // toggles a check box or bool button; presses a button
    bool pick(int control, int index);
    bool pick(int control, const std::string &item);
    // Types into a float, slider, vector or colour field (`component` 0..2 of the last two).
    bool enter(int control, const std::string &text, int component = 0);
    bool drag(int control, int value);  // a slider, to that value (brought into its range)
    // Presses a file button whose requester answers `path`.
    bool chooseFile(int control, const std::string &path);
    bool ok();
    bool cancel();
    const std::string &refusal() const { return refusal_; }

    // Services the panels' handlers use besides, answered in the order queued.
    void queueFileChoice(const std::string &fullPath);
    void queueFileCancel();
    // The next envelope edit calls `edit` (which may change the keys) and answers `answer`.
    void queueEnvelopeEdit(int answer,
                           std::function<void(host::Envelope &envelope)> edit = nullptr);
    const std::vector<ErrorMessage> &messages() const;

    // The raster: title bar, the plug-in's area (area(), raster pixels) and OK and Cancel.
    cairo_surface_t *surface();
    PixelRect area() const;
    PixelRect okButton() const;
    PixelRect cancelButton() const;
    Rgb pixel(int panelX, int panelY);  // a pixel of the plug-in's area
    // The plug-in's texts and borders since the panel was made or forgetDrawing().
    const std::vector<DrawnText> &textsDrawn() const { return panel_.textsDrawn; }
    const std::vector<DrawnBorder> &bordersDrawn() const { return panel_.bordersDrawn; }
    void forgetDrawing();
    Hit hitTest(int rasterX, int rasterY) const;
    // The value a slider takes when dragged to panel pixel x (its knob's left edge there).
    int sliderValueAt(int control, int panelX) const;
    // Draws the whole panel again, as the host does when it is uncovered.
    void redraw();
    bool snapshot(const std::string &pngPath);

  private:
    const Control &at(int control) const;
    Control *actionTarget(int control, const char *action);
    bool refuse(std::string reason);
    bool changed(Control &control);

    PanelServices &services_;
    Panel &panel_;
    std::string refusal_;
};

}  // namespace hostsim
