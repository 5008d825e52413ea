// The user at the stand-in panels. `open` is modal: the host hands the open panel to the
// PanelUser, which reads it through a PanelView and acts as a person at the screen would, until
// it closes the panel with OK or Cancel.
//
// Three kinds of user share this interface:
//   - tests: a C++ callback (FunctionUser, or PanelServices::setUser with a lambda);
//   - tools: a JSON script (ScriptUser, json_script.h; format in README.md beside this file);
//   - a real window: a front end implements run() by showing view.surface() (the panel's
//     ARGB32 raster, the same pixels a snapshot has) and running its own event loop until the
//     panel is closed. It maps the pointer through view.hitTest() (raster pixels in, a control
//     and one of its parts out), reads each control's rectangle, type, label, value and state
//     through the view, performs the user's actions with the view's action calls, and after
//     each action shows the raster again (actions repaint what they change, and so do the
//     plug-in's event handlers through the drawing table).
//
// run() is called once for every panel that opens, also for a sub-panel that an event handler
// opens while an outer panel is in run(): that inner call nests inside the action that fired
// the handler. run() must close its panel (view.ok() or view.cancel()) before it returns; a
// panel left open is cancelled and reported as an error of the user. Actions on hidden or
// ghosted controls are refused, as a panel refuses input there.
#pragma once

#include <functional>
#include <utility>

namespace hostsim {

class PanelView;

class PanelUser {
  public:
    virtual ~PanelUser() = default;
    virtual void run(PanelView &view) = 0;
};

class FunctionUser : public PanelUser {
  public:
    explicit FunctionUser(std::function<void(PanelView &)> function)
        : function_(std::move(function)) {}
    void run(PanelView &view) override {
        if (function_) function_(view);
    }

  private:
    std::function<void(PanelView &)> function_;
};

}  // namespace hostsim
