// The stand-in panel services: the records' entries, panels and controls, and opening.
#include "hostsim/panels/panel_services.h"

#include <algorithm>

#include "hostsim/panels/control_geometry.h"
#include "hostsim/panels/control_look.h"
#include "hostsim/panels/control_values.h"
#include "hostsim/panels/drawing_table.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/panel_painter.h"

namespace hostsim {

// Answers a plug-in's calls to create, fill, open, draw and destroy panels. A call arrives at a
// static entry, which takes the instance from active_, looks the handle up in panels_ or controls_
// and passes the live object to the member that does the work; a handle not found ends as a
// recorded problem. Opening paints the panel, lets the user act while the plug-in's call waits,
// and returns 1 for OK or 0 for cancel. Later changes repaint a control and then what overlaps it,
// so that creation order and the decorations on top are kept.
PanelServices *PanelServices::active_ = nullptr;

PanelServices::PanelServices() {
    record_.create = &PanelServices::createEntry;
    record_.destroy = &PanelServices::destroyEntry;
    record_.open = &PanelServices::openEntry;
    record_.get = &PanelServices::getEntry;
    record_.set = &PanelServices::setEntry;
    record_.addControl = &PanelServices::addControlEntry;
    record_.drawing = drawingTable();
    // The records carry plain function pointers without an instance, so the entries reach this
    // object through active_. The instance constructed last receives the calls.
    active_ = this;
}

PanelServices::~PanelServices() {
    // A newer instance may have taken over, and its registration must survive the end of this one.
    if (active_ == this) active_ = nullptr;
}

void PanelServices::setUser(std::function<void(PanelView &)> function) {
    // An empty function removes the user; a panel opened after that is cancelled with a user
    // error.
    user_ = function ? std::make_shared<FunctionUser>(std::move(function)) : nullptr;
}

void PanelServices::clearDiagnostics() {
    problems_.clear();
    userErrors_.clear();
}

void PanelServices::problem(std::string text) {
    problems_.push_back(std::move(text));
}

void PanelServices::userError(std::string text) {
    userErrors_.push_back(std::move(text));
}

// The handle is only a lookup key here, so a stale one is reported without being read through. A
// panel whose destruction is pending counts as dead already, although its memory lives until open
// returns.
Panel *PanelServices::findPanel(host::PanelHandle handle, const char *caller) {
    const auto found = panels_.find(handle);
    if (found != panels_.end() && !found->second->destroyPending) return found->second.get();
    problem(std::string(caller) + ": not a live panel");
    return nullptr;
}

Control *PanelServices::findControl(host::ControlHandle handle, const char *caller) {
    const auto found = controls_.find(handle);
    if (found != controls_.end()) return found->second;
    problem(std::string(caller) + ": not a live control");
    return nullptr;
}

host::PanelHandle PanelServices::create(const char *title) {
    // Zero refuses the creation, a positive count is used up, and a negative one sets no limit.
    // With 2, two calls succeed and the third returns null.
    if (creationsLeft_ == 0) return nullptr;
    if (creationsLeft_ > 0) --creationsLeft_;
    auto panel = std::make_unique<Panel>();
    panel->title = title == nullptr ? "" : title;
    // The handle is the Panel's own address. It is taken before the move, which hands over the
    // unique_ptr but leaves the Panel where it is, so the handle stays valid.
    const host::PanelHandle handle = panel->handle();
    panels_.emplace(handle, std::move(panel));
    ++panelsCreated_;
    return handle;
}

void PanelServices::destroy(Panel *panel) {
    if (panel->open) {
        // Its open call is still on the stack: release it when that call returns.
        panel->destroyPending = true;
        return;
    }
    // controls_ holds raw pointers to controls the panel owns, so they must go before the panel
    // does. After the second erase, `panel` points to freed memory.
    for (const auto &control : panel->controls) controls_.erase(control->handle());
    panels_.erase(panel->handle());
}

// Blocks until the user's function returns. The two refusals come before any state changes, so a
// refused call leaves the panel as it was and reads as a cancel to the plug-in.
int PanelServices::open(Panel &panel) {
    if (panel.open) {
        problem("open: panel \"" + panel.title + "\" is open already");
        return 0;
    }
    if (openDepth_ >= kMaximumPanelNesting) {
        userError("panel \"" + panel.title + "\" nests deeper than " +
                  std::to_string(kMaximumPanelNesting) + " panels: cancelled");
        return 0;
    }
    ++panelsOpened_;
    openedTitles_.push_back(panel.title);
    // Read before openDepth_ is raised, so the outermost panel gets depth 0 and one opened by its
    // user or event handlers gets 1.
    panel.depth = openDepth_;
    panel.closedWithOk.reset();
    // Must be set before painting, because paintAlone skips the controls of a panel that is not
    // open.
    panel.open = true;
    paintPanel(panel);

    ++openDepth_;
    if (user_) {
        PanelView view(*this, panel);
        user_->run(view);
    } else {
        userError("panel \"" + panel.title + "\" opened with no user to answer it: cancelled");
        panel.closedWithOk = false;
    }
    --openDepth_;

    // Still empty means that neither OK nor Cancel was chosen. It is filled in here because the
    // dereference below needs a value.
    if (!panel.closedWithOk) {
        userError("the user left panel \"" + panel.title + "\" open: cancelled");
        panel.closedWithOk = false;
    }
    // Cleared before the pending destroy below, which would otherwise find the panel open and
    // merely postpone itself again.
    panel.open = false;
    // Copied out now, since destroy may free the panel before the return statement.
    const bool ok = *panel.closedWithOk;
    if (panel.destroyPending) {
        panel.destroyPending = false;
        destroy(&panel);
    }
    return ok ? 1 : 0;
}

void PanelServices::getPanel(Panel &panel, int tag, void *value) {
    if (value == nullptr) {
        problem("panel get: null value");
        return;
    }
    switch (tag) {
        case host::kPanelWidth:
            *static_cast<int *>(value) = panelWidth(panel);
            return;
        case host::kPanelHeight:
            *static_cast<int *>(value) = panelHeight(panel);
            return;
        default:
            problem("panel get: unknown tag " + std::to_string(tag));
    }
}

// `value` is used in two ways: for a size it points to an int, for the draw callback it is the
// function pointer itself. Null is therefore an error for a size but removes the callback.
void PanelServices::setPanel(Panel &panel, int tag, void *value) {
    switch (tag) {
        case host::kPanelWidth:
        case host::kPanelHeight: {
            if (value == nullptr) {
                problem("panel set: null value");
                return;
            }
            const int size = *static_cast<const int *>(value);
            (tag == host::kPanelWidth ? panel.width : panel.height) = size;
            return;
        }
        case host::kPanelDrawCallback:
            panel.drawCallback = reinterpret_cast<host::PanelDrawCallback>(value);
            return;
        default:
            problem("panel set: unknown tag " + std::to_string(tag));
    }
}

host::ControlHandle PanelServices::addControl(Panel &panel, const char *typeName, void *descriptor,
                                              const char *label) {
    // An absent name is handled like an unknown one, and the message prints it as (null) so that
    // no string is built from a null pointer.
    const std::optional<ControlType> type =
        typeName == nullptr ? std::nullopt : controlTypeByName(typeName);
    if (!type) {
        problem(std::string("addControl: unknown control type \"") +
                (typeName == nullptr ? "(null)" : typeName) + "\"");
        return nullptr;
    }
    auto control = std::make_unique<Control>();
    control->type = *type;
    control->label = label == nullptr ? "" : label;
    control->panel = &panel;
    // Equals the control's position in panel.controls, which paintControl relies on when it
    // restacks from index + 1.
    control->index = static_cast<int>(panel.controls.size());
    const std::string fault =
        adoptDescriptor(*control, static_cast<const host::ControlDescriptor *>(descriptor));
    // Nothing has been registered yet, so returning here drops the half-built control and leaves
    // the panel unchanged.
    if (!fault.empty()) {
        problem("addControl: " + fault);
        return nullptr;
    }
    control->record.draw = &PanelServices::controlDrawEntry;
    control->record.get = &PanelServices::controlGetEntry;
    control->record.set = &PanelServices::controlSetEntry;
    const host::ControlHandle handle = control->handle();
    // The map borrows the pointer and the panel takes ownership on the next line. The control
    // stays at its address on the heap while the vector grows, so handles remain valid.
    controls_.emplace(handle, control.get());
    panel.controls.push_back(std::move(control));
    // A place to report until the plug-in places it or the panel opens.
    layoutUnplacedControls(panel);
    return handle;
}

void PanelServices::drawControl(Control &control, int mode) {
    // Recorded before the mode is looked at, so unknown modes and requests on a closed panel are
    // kept too.
    control.drawRequests.push_back(mode);
    Panel &panel = *control.panel;
    PanelCanvas canvas(panel);
    switch (mode) {
        case host::kDrawHide:
            control.state = ControlState::hidden;
            if (panel.open) {
                eraseControl(canvas, control);
                // Starts from 0 because erasing also removes what lay beneath the control. The
                // control itself is passed over, its state being hidden by now.
                restack(panel, 0, controlGeometry(control).whole);
            }
            return;
        case host::kDrawShow:
            control.state = ControlState::shown;
            break;
        case host::kDrawGhost:
            control.state = ControlState::ghosted;
            break;
        case host::kDrawRefresh:
            break;
        default:
            problem("control draw: unknown mode " + std::to_string(mode));
            return;
    }
    // Paints nothing while the panel is closed; the new state then shows when paintPanel runs at
    // opening.
    paintControl(control);
}

void PanelServices::getControl(Control &control, int tag, host::ControlValue *value) {
    if (value == nullptr) {
        problem("control get: null value");
        return;
    }
    // The caller's record states which kind of answer it expects. On a mismatch the problem is
    // recorded and the record is left unwritten.
    const auto integerTag = [&](int answer) {
        if (value->kind != host::kValueInteger) {
            problem("control get: tag " + std::to_string(tag) + " needs an integer record");
            return;
        }
        value->integer.value = answer;
    };
    const auto pointerTag = [&](void *answer) {
        if (value->kind != host::kValuePointer) {
            problem("control get: tag " + std::to_string(tag) + " needs a pointer record");
            return;
        }
        value->pointer.pointer = answer;
    };
    switch (tag) {
        case host::kControlX:
            return integerTag(control.x);
        case host::kControlY:
            return integerTag(control.y);
        case host::kControlOriginX:
            return integerTag(originX(control));
        case host::kControlOriginY:
            return integerTag(originY(control));
        case host::kControlLabelWidth:
            return integerTag(labelWidthOf(control));
        case host::kControlDrawCallback:
            return pointerTag(reinterpret_cast<void *>(control.drawCallback));
        case host::kControlEventCallback:
            return pointerTag(reinterpret_cast<void *>(control.event));
        case host::kControlUserData:
            return pointerTag(control.userData);
        case host::kControlValue: {
            const std::string fault = readValue(control, *value);
            if (!fault.empty()) problem("control get: " + fault);
            return;
        }
        default:
            problem("control get: unknown tag " + std::to_string(tag));
    }
}

void PanelServices::setControl(Control &control, int tag, host::ControlValue *value) {
    if (value == nullptr) {
        problem("control set: null value");
        return;
    }
    // Checks the kind before the matching member is read, and reports the mismatch itself, so
    // callers just return.
    const auto needs = [&](int kind) {
        if (value->kind == kind) return true;
        problem("control set: tag " + std::to_string(tag) + " needs a record of kind " +
                std::to_string(kind));
        return false;
    };
    switch (tag) {
        case host::kControlX:
        case host::kControlY: {
            if (!needs(host::kValueInteger)) return;
            // Taken before the coordinates change, because both the erasing and the last restack
            // concern the place the control is leaving.
            const PixelRect left = controlGeometry(control).whole;
            if (control.panel->open) {
                PanelCanvas canvas(*control.panel);
                eraseControl(canvas, control);
            }
            // Beyond any panel either way, so that places never overflow.
            (tag == host::kControlX ? control.x : control.y) =
                std::clamp(value->integer.value, -look::kMaximumExtent, look::kMaximumExtent);
            // Setting either coordinate marks the whole control as placed by the plug-in, and the
            // other keeps its present value. The clamp above turns 5000 into 4096 and -5000 into
            // -4096.
            control.placed = true;
            paintControl(control);
            // What the control covered at its old place, itself included if it still does.
            restack(*control.panel, 0, left);
            return;
        }
        case host::kControlDrawCallback:
            if (needs(host::kValuePointer)) {
                control.drawCallback =
                    reinterpret_cast<host::ControlDrawCallback>(value->pointer.pointer);
            }
            return;
        case host::kControlEventCallback:
            if (needs(host::kValuePointer)) {
                control.event =
                    reinterpret_cast<host::ControlEventCallback>(value->pointer.pointer);
            }
            return;
        case host::kControlUserData:
            if (needs(host::kValuePointer)) control.userData = value->pointer.pointer;
            return;
        case host::kControlValue: {
            const std::string fault = writeValue(control, *value);
            if (!fault.empty()) {
                problem("control set: " + fault);
                return;
            }
            // Painting a canvas runs its draw callback, so a callback that sets its own canvas's
            // value would otherwise call itself without end.
            if (control.type != ControlType::canvas) paintControl(control);
            return;
        }
        default:
            problem("control set: tag " + std::to_string(tag) + " cannot be set");
    }
}

// The order matters: places are settled before the size is asked for, paintFrame then sizes the
// raster, and the decorations take their size from it. The panel's draw callback comes last, over
// the finished controls.
void PanelServices::paintPanel(Panel &panel) {
    layoutUnplacedControls(panel);
    paintFrame(panel, panelWidth(panel), panelHeight(panel));
    panel.decorations.resize(panel.raster.width(), panel.raster.height());
    // Makes restack return at once. Controls are painted in creation order here, so each already
    // lands on top of the earlier ones.
    panel.drawingWhole = true;
    for (const auto &control : panel.controls) paintAlone(*control);
    if (panel.drawCallback != nullptr) {
        panel.drawingDecorations = true;
        panel.drawCallback(panel.handle());
        panel.drawingDecorations = false;
    }
    panel.drawingWhole = false;
}

void PanelServices::paintControl(Control &control) {
    // A control that was not painted covered nothing, so there is nothing above it to restore.
    if (!paintAlone(control)) return;
    restack(*control.panel, control.index + 1, controlGeometry(control).whole);
}

// Paints this control and nothing above it, and tells whether it did, which both paintControl and
// restack use to decide what else needs work.
bool PanelServices::paintAlone(Control &control) {
    Panel &panel = *control.panel;
    if (!panel.open || panel.raster.empty() || control.state == ControlState::hidden) return false;
    PanelCanvas canvas(panel);
    // The qualifier is needed: inside the class, the plain name finds the member paintControl and
    // hides the free function.
    hostsim::paintControl(canvas, control);
    if (control.type == ControlType::canvas && control.drawCallback != nullptr) {
        // A count, since a canvas callback can cause another canvas to be painted: it goes from 1
        // to 2 and back to 1, where a flag would be cleared too early.
        ++panel.canvasesDrawing;
        control.drawCallback(control.handle());
        --panel.canvasesDrawing;
    }
    return true;
}

// Repairs the stacking after `changed` was drawn or erased, by repainting what overlaps it from
// firstControl upwards. Each repainted control can cover later ones in turn, so its place joins
// the list: if B overlaps `changed` and C overlaps only B, both are painted again. One pass is
// enough, as a control can only cover those before it.
void PanelServices::restack(Panel &panel, int firstControl, const PixelRect &changed) {
    if (panel.drawingWhole || !panel.open || panel.raster.empty()) return;
    const auto overlap = [](const PixelRect &a, const PixelRect &b) {
        // Right and bottom are exclusive, so neighbours that only touch do not count: a rect
        // ending at 10 and one starting at 10 fail the test 10 < 10.
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    std::vector<PixelRect> drawn{changed};
    for (std::size_t i = std::max(firstControl, 0); i < panel.controls.size(); ++i) {
        Control &above = *panel.controls[i];
        const PixelRect place = controlGeometry(above).whole;
        const bool covers = std::any_of(drawn.begin(), drawn.end(), [&](const PixelRect &each) {
            return overlap(each, place);
        });
        // paintAlone runs only for an overlapping control, and a hidden one adds no place because
        // it returns false.
        if (covers && paintAlone(above)) drawn.push_back(place);
    }
    PanelCanvas canvas(panel);
    // Comes after all the repainting, which has drawn over the decorations in these places.
    for (const PixelRect &place : drawn) canvas.layOver(panel.decorations, place);
}

void PanelServices::fireEvent(Control &control) {
    // A control without a callback ignores the event. The control is not touched after the call
    // returns.
    if (control.event != nullptr) control.event(control.handle(), control.userData);
}

// Entries: the plug-in calls these through the records.

host::PanelHandle PanelServices::createEntry(const char *title, void * /*services*/) {
    // Without an active instance, the entries do nothing or return null or 0, as there is nowhere
    // to record a problem.
    return active_ == nullptr ? nullptr : active_->create(title);
}

void PanelServices::destroyEntry(host::PanelHandle handle) {
    if (active_ == nullptr) return;
    if (Panel *panel = active_->findPanel(handle, "destroy")) active_->destroy(panel);
}

int PanelServices::openEntry(host::PanelHandle handle, int /*flags*/) {
    if (active_ == nullptr) return 0;
    Panel *panel = active_->findPanel(handle, "open");
    // A handle that is not live gives 0, which the plug-in cannot tell from the user's cancel; the
    // difference shows in the recorded problem.
    return panel == nullptr ? 0 : active_->open(*panel);
}

void PanelServices::getEntry(host::PanelHandle handle, int tag, void *value) {
    if (active_ == nullptr) return;
    if (Panel *panel = active_->findPanel(handle, "panel get"))
        active_->getPanel(*panel, tag, value);
}

void PanelServices::setEntry(host::PanelHandle handle, int tag, void *value) {
    if (active_ == nullptr) return;
    if (Panel *panel = active_->findPanel(handle, "panel set"))
        active_->setPanel(*panel, tag, value);
}

host::ControlHandle PanelServices::addControlEntry(host::PanelHandle handle, const char *typeName,
                                                   void *descriptor, const char *label) {
    if (active_ == nullptr) return nullptr;
    Panel *panel = active_->findPanel(handle, "addControl");
    return panel == nullptr ? nullptr : active_->addControl(*panel, typeName, descriptor, label);
}

void PanelServices::controlDrawEntry(host::ControlHandle handle, int mode) {
    if (active_ == nullptr) return;
    // The text names the calling operation in the problem that findControl records, so a stale
    // handle can be traced to the kind of call that used it.
    if (Control *control = active_->findControl(handle, "control draw")) {
        active_->drawControl(*control, mode);
    }
}

void PanelServices::controlGetEntry(host::ControlHandle handle, int tag,
                                    host::ControlValue *value) {
    if (active_ == nullptr) return;
    if (Control *control = active_->findControl(handle, "control get")) {
        active_->getControl(*control, tag, value);
    }
}

void PanelServices::controlSetEntry(host::ControlHandle handle, int tag,
                                    host::ControlValue *value) {
    if (active_ == nullptr) return;
    if (Control *control = active_->findControl(handle, "control set")) {
        active_->setControl(*control, tag, value);
    }
}

}  // namespace hostsim
