// The user's view of an open panel and the user's actions.
#include "hostsim/panels/panel_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "hostsim/host.h"
#include "hostsim/panels/control_geometry.h"
#include "hostsim/panels/control_items.h"
#include "hostsim/panels/control_look.h"
#include "hostsim/panels/control_values.h"
#include "hostsim/panels/panel_canvas.h"
#include "hostsim/panels/panel_look.h"
#include "hostsim/panels/panel_painter.h"
#include "hostsim/panels/panel_services.h"

namespace hostsim {

namespace {

// Inclusive upper end for each of the three miniRgb fields: enter() takes 0 to 255 and refuses
// 256.
constexpr int kColorMaximum = 255;

// Strips spaces and tabs only, so a line break at the end stays and makes the number parsers
// reject the text. Text of nothing but blanks gives an empty string.
std::string trimmed(const std::string &text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// The whole text must be one number, as a field accepts it.
std::optional<double> parseNumber(const std::string &text) {
    const std::string number = trimmed(text);
    // strtod reports an empty text as 0 with nothing consumed, which the end check below would let
    // through as a valid zero.
    if (number.empty()) return std::nullopt;
    char *end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    // strtod stops at the first character it cannot use, so "2.5 m" leaves the end pointer at the
    // blank and is rejected. Infinite and NaN results pass here; enter() sorts them out.
    if (end != number.c_str() + number.size()) return std::nullopt;
    return value;
}

// Whole decimal integers only: "3.0" stops at the dot and fails, and a value too large for int
// fails through the error code instead of wrapping.
std::optional<int> parseInteger(const std::string &text) {
    const std::string number = trimmed(text);
    int value = 0;
    // from_chars accepts a minus sign but no plus sign, so a leading plus is stepped over to let
    // "+7" read as 7.
    const char *first = number.data() + (number.size() > 0 && number[0] == '+' ? 1 : 0);
    const auto [end, error] = std::from_chars(first, number.data() + number.size(), value);
    if (number.empty() || error != std::errc() || end != number.data() + number.size()) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

int PanelView::width() const {
    return panelWidth(panel_);
}

int PanelView::height() const {
    return panelHeight(panel_);
}

// Gives the reading methods an answer for every index: one outside the panel gets a shared default
// control instead of reading past the vector. It is static, so references that label(), text() and
// drawRequests() hand out from it stay valid.
const Control &PanelView::at(int control) const {
    static const Control none;
    if (control < 0 || control >= controlCount()) return none;
    return *panel_.controls[static_cast<std::size_t>(control)];
}

// The occurrence counts from zero and drops only when the label matches, because the comparison is
// evaluated first. With labels A, B, A, asking for A with occurrence 1 passes the first A and
// returns the index of the third control.
std::optional<int> PanelView::find(const std::string &label, int occurrence) const {
    for (const auto &control : panel_.controls) {
        if (control->label == label && occurrence-- == 0) return control->index;
    }
    return std::nullopt;
}

// Type and label must both match before the occurrence is counted down, so a control of another
// type with the same label does not use one up.
std::optional<int> PanelView::find(ControlType type, const std::string &label,
                                   int occurrence) const {
    for (const auto &control : panel_.controls) {
        if (control->type == type && control->label == label && occurrence-- == 0) {
            return control->index;
        }
    }
    return std::nullopt;
}

std::vector<int> PanelView::findAll(ControlType type) const {
    std::vector<int> found;
    for (const auto &control : panel_.controls) {
        if (control->type == type) found.push_back(control->index);
    }
    return found;
}

ControlType PanelView::type(int control) const {
    return at(control).type;
}

const char *PanelView::typeName(int control) const {
    return controlTypeInfo(at(control).type).typeName;
}

const std::string &PanelView::label(int control) const {
    return at(control).label;
}

ControlState PanelView::state(int control) const {
    return at(control).state;
}

const std::vector<int> &PanelView::drawRequests(int control) const {
    return at(control).drawRequests;
}

std::vector<int> PanelView::controlsWithRequest(int mode) const {
    std::vector<int> found;
    for (int c = 0; c < controlCount(); ++c) {
        const std::vector<int> &requests = at(c).drawRequests;
        // A control is listed once however many times it received the mode.
        if (std::find(requests.begin(), requests.end(), mode) != requests.end()) found.push_back(c);
    }
    return found;
}

// Empties the record of every control, so a later controlsWithRequest() reports only what was
// asked for after this call.
void PanelView::forgetDrawRequests() {
    for (const std::unique_ptr<Control> &control : panel_.controls) control->drawRequests.clear();
}

// Checks the range itself instead of using at(), which would yield a handle to the shared default
// control, one that belongs to no panel.
host::ControlHandle PanelView::controlHandle(int control) const {
    if (control < 0 || control >= controlCount()) return nullptr;
    return panel_.controls[static_cast<std::size_t>(control)]->handle();
}

// Relative to the top left of area(), not to the raster: hitTest() subtracts that origin before it
// compares. Add area().x and area().y to find the place on the surface.
PixelRect PanelView::rect(int control) const {
    return controlGeometry(at(control)).whole;
}

PixelRect PanelView::valueRect(int control) const {
    return controlGeometry(at(control)).value;
}

// The order matters: Hit::part is an index into this list, and sliderValueAt() takes entry 1 of a
// slider as its track.
std::vector<PixelRect> PanelView::parts(int control) const {
    return valueParts(at(control));
}

int PanelView::labelWidth(int control) const {
    return labelWidthOf(at(control));
}

int PanelView::integer(int control) const {
    return at(control).integer;
}

double PanelView::number(int control) const {
    return at(control).number;
}

std::array<int, 3> PanelView::integers(int control) const {
    return at(control).integers;
}

std::array<double, 3> PanelView::numbers(int control) const {
    return at(control).numbers;
}

const std::string &PanelView::text(int control) const {
    return at(control).text;
}

void *PanelView::item(int control) const {
    return at(control).item;
}

std::vector<std::string> PanelView::items(int control) const {
    return controlItems(at(control));
}

std::string PanelView::shownText(int control) const {
    const Control &c = at(control);
    // Each group reads the field that the user's actions write for that type; the types left to
    // the default show the name of their chosen entry.
    switch (c.type) {
        case ControlType::boolean:
        case ControlType::boolButton:
            return c.integer != 0 ? "on" : "off";
        case ControlType::miniSlider:
            return std::to_string(c.integer);
        case ControlType::floatField:
            return formatNumber(c.number);
        case ControlType::vector:
            return formatNumber(c.numbers[0]) + " " + formatNumber(c.numbers[1]) + " " +
                   formatNumber(c.numbers[2]);
        case ControlType::miniRgb:
            return std::to_string(c.integers[0]) + " " + std::to_string(c.integers[1]) + " " +
                   std::to_string(c.integers[2]);
        case ControlType::fileButton:
        case ControlType::info:
            return c.text;
        case ControlType::canvas:
        case ControlType::button:
            return c.label;
        default:
            return selectedItemName(c);
    }
}

namespace {

// Tells the host's observer that a user action begins, and when the guard goes, that it is
// done (with everything it opened: a sub-panel's actions come in between).
class NotedAction {
  public:
    explicit NotedAction(UserAction action) : action_(std::move(action)) {
        // The observer is told only when a host exists. Actions create the guard after their
        // checks have passed, so a refused action is not noted.
        if (const Host *host = Host::current()) host->noteAction(action_, false);
    }
    // The guard outlives the evaluation of the return expression, so the repaint and the event
    // inside changed() both happen before the action is noted as done.
    ~NotedAction() {
        if (const Host *host = Host::current()) host->noteAction(action_, true);
    }
    // A copy would report the same action as done a second time when it is destroyed.
    NotedAction(const NotedAction &) = delete;
    NotedAction &operator=(const NotedAction &) = delete;

  private:
    UserAction action_;
};

// The depth tells the actions of a sub-panel from those of the panel around it. A control of -1
// means the action concerns the panel as a whole, as for ok and cancel.
UserAction actionOn(UserAction::Kind kind, int depth, int control, int integer = 0) {
    UserAction action;
    action.kind = kind;
    action.depth = depth;
    action.control = control;
    action.integer = integer;
    return action;
}

}  // namespace

// Returns false so that an action can record its reason and fail in one return statement.
bool PanelView::refuse(std::string reason) {
    refusal_ = std::move(reason);
    return false;
}

// The gate that the actions on controls pass first. It forgets the previous refusal, so the stored
// reason belongs to the latest action, and it returns null with a new reason when the panel is
// closed, the index is out of range, or the control is hidden or ghosted.
Control *PanelView::actionTarget(int control, const char *action) {
    refusal_.clear();
    if (!isOpen()) {
        refuse(std::string(action) + ": panel \"" + panel_.title + "\" is closed");
        return nullptr;
    }
    // Must come before the control is fetched below, since that access does no range check of its
    // own.
    if (control < 0 || control >= controlCount()) {
        refuse(std::string(action) + ": no control " + std::to_string(control));
        return nullptr;
    }
    Control &target = *panel_.controls[static_cast<std::size_t>(control)];
    const std::string name = describe(target);
    if (target.state == ControlState::hidden) {
        refuse(std::string(action) + ": " + name + " is hidden");
        return nullptr;
    }
    if (target.state == ControlState::ghosted) {
        refuse(std::string(action) + ": " + name + " is ghosted");
        return nullptr;
    }
    return &target;
}

// Call it after the new value is stored. The control is painted before its event fires, so what
// the plug-in's handler draws in response lies over the new picture and is not wiped out by it.
bool PanelView::changed(Control &control) {
    services_.paintControl(control);
    services_.fireEvent(control);
    return true;
}

bool PanelView::click(int control) {
    Control *target = actionTarget(control, "click");
    if (target == nullptr) return false;
    // Builds the record only in the branches that act, so a click refused in the default branch
    // leaves no trace with the observer.
    const auto noted = [&] { return actionOn(UserAction::Kind::click, depth(), control); };
    switch (target->type) {
        case ControlType::boolean:
        case ControlType::boolButton: {
            const NotedAction action(noted());
            // Any nonzero value counts as on, so a plug-in's 5 becomes 0, and the next click makes
            // it 1.
            target->integer = target->integer != 0 ? 0 : 1;
            return changed(*target);
        }
        case ControlType::button:
        case ControlType::canvas: {
            const NotedAction action(noted());
            // No value changes here, so the control is not repainted first; its event alone is the
            // effect of the click.
            services_.fireEvent(*target);
            return true;
        }
        case ControlType::fileButton: {
            const NotedAction action(noted());
            // The host's own file requester, answered like "File Request". It starts from
            // what the button shows: a pattern such as "*.vlt", or the last file chosen.
            Host *host = Host::current();
            // The three buffers start zero-filled. string::copy writes no terminator, so copying
            // at most one character less than the size keeps the last zero and cuts a longer text
            // short.
            char name[host::kFileRequestLength] = "";
            char directory[host::kFileRequestLength] = "";
            char fullPath[host::kFileRequestLength] = "";
            target->text.copy(name, sizeof name - 1);
            if (host == nullptr ||
                host->messages().requestFile(target->label.c_str(), name, directory, fullPath,
                                             host::kFileRequestLength) == 0) {
                return true;  // cancelled: nothing changes, no event
            }
            // Only the full path is kept; it becomes both the button's text and the starting name
            // of the next request.
            target->text = fullPath;
            return changed(*target);
        }
        default:
            return refuse("click: " + describe(*target) + " takes pick, enter or drag");
    }
}

// An item list stores the chosen entry's pointer in item, while the other types with entries store
// the index in integer. Both count from zero and refuse an index outside the list, leaving the
// value as it was.
bool PanelView::pick(int control, int index) {
    Control *target = actionTarget(control, "pick");
    if (target == nullptr) return false;
    if (!offersItems(*target)) {
        return refuse("pick: " + describe(*target) + " offers no entries");
    }
    if (target->type == ControlType::itemList) {
        const std::vector<void *> entries = listedItems(*target);
        if (index < 0 || index >= static_cast<int>(entries.size())) {
            return refuse("pick: no entry " + std::to_string(index) + " in \"" + target->label +
                          "\"");
        }
        // Hosts list their own items: the entry goes by its name.
        UserAction picked = actionOn(UserAction::Kind::pick, depth(), control, index);
        // Names and pointers come from two separate lists and are matched by index, so both must
        // keep the same order and length.
        picked.text = items(control)[static_cast<std::size_t>(index)];
        const NotedAction action(picked);
        target->item = entries[static_cast<std::size_t>(index)];
        return changed(*target);
    }
    const int count = static_cast<int>(controlItems(*target).size());
    if (index < 0 || index >= count) {
        return refuse("pick: no entry " + std::to_string(index) + " in \"" + target->label +
                      "\" (" + std::to_string(count) + " entries)");
    }
    const NotedAction action(actionOn(UserAction::Kind::pick, depth(), control, index));
    target->integer = index;
    return changed(*target);
}

// Takes the first entry with exactly this name; a later duplicate can be reached only by its
// index.
bool PanelView::pick(int control, const std::string &item) {
    const std::vector<std::string> entries = items(control);
    const auto found = std::find(entries.begin(), entries.end(), item);
    if (found == entries.end()) {
        refusal_.clear();
        // Asks for the target first, so a closed panel, a bad index or a hidden or ghosted control
        // is given as the reason rather than a missing entry.
        if (actionTarget(control, "pick") == nullptr) return false;
        return refuse("pick: \"" + label(control) + "\" has no entry \"" + item + "\"");
    }
    return pick(control, static_cast<int>(found - entries.begin()));
}

// The text is parsed and checked in full before anything is stored, so a refused entry leaves the
// value untouched and fires no event.
bool PanelView::enter(int control, const std::string &text, int component) {
    Control *target = actionTarget(control, "enter");
    if (target == nullptr) return false;
    const bool triple = target->type == ControlType::vector || target->type == ControlType::miniRgb;
    // Vector and miniRgb have fields 0 to 2; other types have only field 0. This check also guards
    // the array accesses further down.
    if (component < 0 || component > (triple ? 2 : 0)) {
        return refuse("enter: no field " + std::to_string(component) + " in \"" + target->label +
                      "\"");
    }
    const std::string notNumber =
        "enter: \"" + text + "\" is not a number for \"" + target->label + "\"";
    UserAction typed = actionOn(UserAction::Kind::enter, depth(), control);
    // The record keeps the text as typed, blanks included, not the number read from it.
    typed.text = text;
    typed.component = component;
    switch (target->type) {
        case ControlType::floatField:
        case ControlType::vector: {
            const std::optional<double> value = parseNumber(text);
            if (!value) return refuse(notNumber);
            // "nan", "inf" and "1e400" read as numbers, but no field holds them.
            if (!std::isfinite(*value)) {
                return refuse("enter: \"" + text + "\" is not a finite number for \"" +
                              target->label + "\"");
            }
            const NotedAction action(typed);
            (target->type == ControlType::floatField
                 ? target->number
                 : target->numbers[static_cast<std::size_t>(component)]) = *value;
            return changed(*target);
        }
        case ControlType::miniSlider:
        case ControlType::miniRgb: {
            const std::optional<int> value = parseInteger(text);
            if (!value) return refuse(notNumber);
            // A typed value outside the field's range is the user's mistake: the field keeps
            // its value (a drag stops at the ends instead).
            const bool slider = target->type == ControlType::miniSlider;
            // Both ends are allowed. For a slider with the range 1 to 10, "10" is stored and "11"
            // is refused.
            const int minimum = slider ? target->minimum : 0;
            const int maximum = slider ? target->maximum : kColorMaximum;
            if (*value < minimum || *value > maximum) {
                return refuse("enter: " + std::to_string(*value) + " is outside " +
                              std::to_string(minimum) + ".." + std::to_string(maximum) + " for \"" +
                              target->label + "\"");
            }
            const NotedAction action(typed);
            if (slider) {
                target->integer = *value;
            } else {
                target->integers[static_cast<std::size_t>(component)] = *value;
            }
            return changed(*target);
        }
        default:
            return refuse("enter: " + describe(*target) + " has no field to type into");
    }
}

bool PanelView::drag(int control, int value) {
    Control *target = actionTarget(control, "drag");
    if (target == nullptr) return false;
    if (target->type != ControlType::miniSlider) {
        return refuse("drag: " + describe(*target) + " is not a slider");
    }
    // The record carries the value asked for, while the control gets the clamped one: dragging to
    // 15 on a slider that ends at 10 notes 15 and stores 10.
    const NotedAction action(actionOn(UserAction::Kind::drag, depth(), control, value));
    target->integer = clampToRange(*target, value);
    return changed(*target);
}

// The type is checked before the answer is queued, so a refused call leaves no file choice behind
// for some later request.
bool PanelView::chooseFile(int control, const std::string &path) {
    Control *target = actionTarget(control, "chooseFile");
    if (target == nullptr) return false;
    if (target->type != ControlType::fileButton) {
        return refuse("chooseFile: " + describe(*target) + " is not a file button");
    }
    // Has to precede the click, because the click makes the file request and needs its answer
    // before it returns.
    queueFileChoice(path);
    return click(control);
}

// Records the answer in the panel and fires no control's event.
bool PanelView::ok() {
    refusal_.clear();
    if (!isOpen()) return refuse("ok: panel \"" + panel_.title + "\" is closed");
    const NotedAction action(actionOn(UserAction::Kind::ok, depth(), -1));
    panel_.closedWithOk = true;
    return true;
}

bool PanelView::cancel() {
    refusal_.clear();
    if (!isOpen()) return refuse("cancel: panel \"" + panel_.title + "\" is closed");
    const NotedAction action(actionOn(UserAction::Kind::cancel, depth(), -1));
    panel_.closedWithOk = false;
    return true;
}

void PanelView::queueFileChoice(const std::string &fullPath) {
    if (Host *host = Host::current()) host->messages().queueFileChoice(fullPath);
}

void PanelView::queueFileCancel() {
    if (Host *host = Host::current()) host->messages().queueFileCancel();
}

// Prepares the answer to an envelope edit that comes later. The lambda holds its own copies of the
// answer and the function, since it runs after this call has returned.
void PanelView::queueEnvelopeEdit(int answer, std::function<void(host::Envelope &)> edit) {
    Host *host = Host::current();
    if (host == nullptr) return;
    host->envelopes().queueEdit(
        [answer, edit](host::Envelope *envelope, const host::EnvelopeDescriptor *) {
            // The edit is skipped when no function was given or there is no envelope, but the
            // answer is returned all the same.
            if (edit && envelope != nullptr) edit(*envelope);
            return answer;
        });
}

const std::vector<ErrorMessage> &PanelView::messages() const {
    // Static, so the reference returned without a host stays valid after the call.
    static const std::vector<ErrorMessage> none;
    Host *host = Host::current();
    return host == nullptr ? none : host->messages().errors();
}

cairo_surface_t *PanelView::surface() {
    return panel_.raster.surface();
}

PixelRect PanelView::area() const {
    return PanelCanvas(panel_).area();
}

PixelRect PanelView::okButton() const {
    return okButtonRect(panel_);
}

PixelRect PanelView::cancelButton() const {
    return cancelButtonRect(panel_);
}

// Takes coordinates relative to area(). With the area at 10, 20, asking for 3, 4 reads raster
// pixel 13, 24. A place outside the area, such as the frame, gives a default colour.
Rgb PanelView::pixel(int panelX, int panelY) {
    const PixelRect plugInArea = area();
    if (!plugInArea.contains(panelX + plugInArea.x, panelY + plugInArea.y)) return {};
    return panel_.raster.pixel(panelX + plugInArea.x, panelY + plugInArea.y);
}

// Takes raster coordinates, as a window's pointer delivers them. OK and Cancel are tested first,
// in raster coordinates; the controls are then tested relative to the area.
Hit PanelView::hitTest(int rasterX, int rasterY) const {
    if (okButton().contains(rasterX, rasterY)) return {HitKind::okButton};
    if (cancelButton().contains(rasterX, rasterY)) return {HitKind::cancelButton};
    const PixelRect plugInArea = area();
    if (!plugInArea.contains(rasterX, rasterY)) return {};
    const int x = rasterX - plugInArea.x;
    const int y = rasterY - plugInArea.y;
    // The last made lies on top.
    for (auto control = panel_.controls.rbegin(); control != panel_.controls.rend(); ++control) {
        // Hidden controls let the pointer through to what lies beneath. Ghosted ones are still
        // hit, although an action on them is refused.
        if ((*control)->state == ControlState::hidden) continue;
        if (!controlGeometry(**control).whole.contains(x, y)) continue;
        // A part of -1 means the pointer is on the control but on none of its parts, for instance
        // on its label.
        Hit hit{HitKind::control, (*control)->index, -1};
        const std::vector<PixelRect> valueParts = parts(hit.control);
        for (std::size_t part = 0; part < valueParts.size(); ++part) {
            // The loop does not stop at a match, so where parts overlap the later one wins.
            if (valueParts[part].contains(x, y)) hit.part = static_cast<int>(part);
        }
        return hit;
    }
    return {};
}

// The position is relative to area(), unlike the one hitTest() takes, so a caller with a raster
// position subtracts area().x first.
int PanelView::sliderValueAt(int control, int panelX) const {
    const Control &slider = at(control);
    const std::vector<PixelRect> sliderParts = valueParts(slider);
    // Other control types, and a slider without a track part, just give back their stored integer.
    if (slider.type != ControlType::miniSlider || sliderParts.size() < 2) return slider.integer;
    const PixelRect &track = sliderParts[1];
    // The knob has a width of its own, so its left edge can move only this far; the maximum is
    // reached at that point, not at the end of the track.
    const int travel = track.width - look::kSliderKnobWidth;
    const int span = slider.maximum - slider.minimum;
    // Keeps the division below from dividing by zero when the track is no wider than the knob, and
    // answers an empty range with its only sensible value.
    if (travel <= 0 || span <= 0) return slider.minimum;
    // Positions beyond either end count as the end. With 100 pixels of travel and a range of 0 to
    // 10, offset 44 gives (440 + 50) / 100 = 4 and offset 47 gives (470 + 50) / 100 = 5. The
    // minimum is added after the division, so a negative one does not disturb the rounding.
    const int offset = std::clamp(panelX - track.x, 0, travel);
    // Rounded to the nearest value, the inverse of where the knob is drawn.
    return slider.minimum + (offset * span + travel / 2) / travel;
}

void PanelView::redraw() {
    // Does nothing unless the panel is open, so the raster of a closed panel keeps its last
    // picture.
    if (panel_.open) services_.paintPanel(panel_);
}

// Writes the raster as it stands, without painting first, and does not require the panel to be
// open. Call redraw() before it if the whole panel should be drawn anew.
bool PanelView::snapshot(const std::string &pngPath) {
    return panel_.raster.writePng(pngPath);
}

}  // namespace hostsim
