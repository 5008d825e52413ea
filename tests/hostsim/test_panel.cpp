// The tests' own panel.
#include "test_panel.h"

namespace testpanel {

namespace {

// The panel the canvas callback draws on: a canvas callback receives only its control.
host::PanelHandle currentTestPanel = nullptr;

// The null entry ends the list: the choice descriptor carries only the items and a width, no
// count.
const char *const kTabItems[] = {"One", "Two", "Three", nullptr};
const char *const kPopupItems[] = {"Alpha", "Beta", "Gamma", nullptr};
const char *const kAxisItems[] = {"  X  ", "  Y  ", "  Z  ", nullptr};
// Unlike the lists above this one has no null at its end. Its length is given by customCount() and
// by the bound in customName(), so a new name means changing both.
const char *const kCustomNames[] = {"(none)", "brick.png", "marble.png"};

int customCount() {
    return 3;
}

// Answers null for an index outside 0 to 2, so a host that asks too far gets no name instead of a
// read past the array.
const char *customName(void *, int index) {
    return index >= 0 && index < 3 ? kCustomNames[index] : nullptr;
}

// Keeps the calls in the order they came. The user data is the pointer that TestPanel's
// constructor set on the control, so a test can check both that the right control called and that
// its pointer came back unchanged.
void logEvent(host::ControlHandle control, void *userData) {
    callLog().events.push_back({control, userData});
}

// A ramp drawn pixel by pixel, with a caption, as a preview canvas is drawn.
void drawCanvas(host::ControlHandle control) {
    callLog().canvasDraws.push_back(control);
    // The origin is read on each draw because the pixels are placed in panel coordinates, not
    // relative to the canvas.
    const int x0 = getInteger(control, host::kControlOriginX);
    const int y0 = getInteger(control, host::kControlOriginY);
    host::DrawingTable *drawing = panelServices()->drawing;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Integer division keeps the colours below full scale: at the last column 95 x 255 /
            // 96 = 252, and at the last row 39 x 255 / 40 = 248.
            drawing->rgbPixel(currentTestPanel, x * 255 / kCanvasWidth, 0, y * 255 / kCanvasHeight,
                              x0 + x, y0 + y);
        }
    }
    const int width = drawing->textWidth(currentTestPanel, "(none)");
    // Centres the caption by taking off half its measured width; 48 is half of kCanvasWidth.
    drawing->text(currentTestPanel, "(none)", host::kColorHighlight, x0 + 48 - width / 2, y0 + 12);
}

// Asks the host for the panel's width, so the separator spans the panel as the host sees it. The
// border has no height and is therefore a line at kSeparatorY.
void drawPanel(host::PanelHandle panel) {
    ++callLog().panelDraws;
    int width = 0;
    panelServices()->get(panel, host::kPanelWidth, &width);
    panelServices()->drawing->border(panel, 0, 0, kSeparatorY, width, 0);
}

// The descriptor comes by value, so the caller may go on changing its own. The address passed on
// is good only until this call returns.
host::ControlHandle add(host::PanelHandle panel, const char *typeName, host::ControlDescriptor d,
                        const char *label) {
    return panelServices()->addControl(panel, typeName, &d, label);
}

void place(host::ControlHandle control, int x, int y) {
    setInteger(control, host::kControlX, x);
    setInteger(control, host::kControlY, y);
}

// Places the control's value field at x, as a plug-in's "x minus label width" does.
void placeStarred(host::ControlHandle control, int x, int y) {
    // With x = 110 and a label 70 wide the control goes to 40 and its value field starts at 110.
    // The control must exist already, since its label width is asked of the host.
    place(control, x - getInteger(control, host::kControlLabelWidth), y);
}

}  // namespace

// One log for the whole test program, made at the first call. What an earlier test logged stays in
// it until clear() is called, so a test that counts calls has to clear it first.
CallLog &callLog() {
    static CallLog log;
    return log;
}

// Looks the service up on each call, so no pointer is carried over from one test's Host to the
// next.
host::PanelServices *panelServices() {
    return static_cast<host::PanelServices *>(
        hostsim::Host::lookup(host::kPanelServicesName, host::kServiceUseTransient));
}

int getInteger(host::ControlHandle control, int tag) {
    host::ControlValue value{};
    // The kind is set before the call so that the control knows which form of value is asked for.
    value.kind = host::kValueInteger;
    control->get(control, tag, &value);
    return value.integer.value;
}

void setInteger(host::ControlHandle control, int tag, int integer) {
    host::ControlValue value{};
    value.integer = {host::kValueInteger, integer};
    control->set(control, tag, &value);
}

void *getPointer(host::ControlHandle control, int tag) {
    host::ControlValue value{};
    value.kind = host::kValuePointer;
    control->get(control, tag, &value);
    return value.pointer.pointer;
}

void setPointer(host::ControlHandle control, int tag, void *pointer) {
    host::ControlValue value{};
    value.pointer = {host::kValuePointer, pointer};
    control->set(control, tag, &value);
}

// Builds the panel in a fixed order: the record's lookup, the panel, its controls, their places,
// the callbacks and last the size. Places come after creation because placeStarred() needs label
// widths that only existing controls can tell.
TestPanel::TestPanel(const char *title) {
    host::PanelServices *services = panelServices();
    services->globalLookup = hostsim::Host::globalLookup();
    panel = services->create(title, services);
    // After a failed create the control list stays empty, so controls and labelWidth() may be used
    // only when panel is not null. The destructor checks for this too.
    if (panel == nullptr) return;
    currentTestPanel = panel;

    host::ControlDescriptor d{};
    const auto choice = [](const char *const *items, int width) {
        host::ControlDescriptor c{};
        c.choice = {host::kDescribeChoice, items, width};
        return c;
    };
    const auto kind = [](int descriptorKind) {
        host::ControlDescriptor c{};
        c.kind = descriptorKind;
        return c;
    };
    const auto area = [](int width, int height) {
        host::ControlDescriptor c{};
        c.area = {host::kDescribeArea, width, height};
        return c;
    };
    const auto text = [](int width) {
        host::ControlDescriptor c{};
        c.text = {host::kDescribeText, width};
        return c;
    };
    // Controls are made in the order of the Control enum, so an enum value is both the index here
    // and the creation number that the host reports for a user's action.
    controls.resize(kControlCount);
    controls[kTabs] = add(panel, "TabChoiceControl", choice(kTabItems, 0), "");
    controls[kToggle] = add(panel, "BoolButtonControl", kind(host::kDescribeBoolean), "Toggle");
    controls[kCheckBox] = add(panel, "BoolControl", kind(host::kDescribeBoolean), "Check Box  ");
    controls[kPopup] = add(panel, "PopupControl", choice(kPopupItems, 120), "Popup  ");
    controls[kAxis] = add(panel, "ChoiceControl", choice(kAxisItems, 0), "Axis  ");
    // One descriptor serves several controls: its fields are filled again just before each add(),
    // which takes a copy.
    d.popup = {host::kDescribeCustomPopup, 120, &customCount, &customName};
    controls[kCustom] = add(panel, "CustomPopupControl", d, "Image  ");
    d.range = {host::kDescribeRange, 80, 0, 100};
    controls[kSlider] = add(panel, "MiniSliderControl", d, "Opacity (%)  ");
    controls[kFloat] = add(panel, "FloatControl", kind(host::kDescribeFloat), "Threshold  ");
    controls[kVector] = add(panel, "FVecControl", kind(host::kDescribeDistanceTriple), "Size (m)");
    controls[kColor] = add(panel, "MiniRGBControl", kind(host::kDescribeIntegerTriple), "Key  ");
    d.item = {host::kDescribeItem, hostsim::Host::globalLookup(), 0, nullptr, 0, 120};
    controls[kObject] = add(panel, "LWListControl", d, "Object  ");
    controls[kCanvas] = add(panel, "CanvasControl", area(kCanvasWidth, kCanvasHeight), "");
    controls[kPress] = add(panel, "ButtonControl", area(60, 0), "Press");
    controls[kFile] = add(panel, "FileButtonControl", text(60), "Load");
    controls[kInfo] = add(panel, "InfoControl", text(8), "Key No.  ");

    place(controls[kTabs], 10, 7);
    place(controls[kToggle], 350, 7);
    place(controls[kCheckBox], 10, 42);
    // The starred controls line up by their value fields, at x = 110 and 290 in the two main
    // columns, however long their labels are.
    placeStarred(controls[kPopup], 290, 42);
    placeStarred(controls[kAxis], 110, 64);
    placeStarred(controls[kCustom], 290, 64);
    placeStarred(controls[kSlider], 110, 86);
    placeStarred(controls[kFloat], 290, 86);
    placeStarred(controls[kVector], 110, 108);
    placeStarred(controls[kColor], 110, 130);
    placeStarred(controls[kObject], 290, 130);
    place(controls[kCanvas], 10, 152);
    place(controls[kPress], 150, 152);
    place(controls[kFile], 220, 152);
    placeStarred(controls[kInfo], 340, 152);

    for (int c = 0; c < kControlCount; ++c) {
        userData[c] = c;
        // The user data points into this object's own array, so those addresses must hold for as
        // long as the panel exists; the destructor destroys the panel before the array goes.
        setPointer(controls[c], host::kControlUserData, &userData[c]);
        // Callbacks travel as plain pointers, so the compiler doesn't check their signatures.
        // logEvent must keep the shape the host calls.
        setPointer(controls[c], host::kControlEventCallback, reinterpret_cast<void *>(&logEvent));
    }
    setPointer(controls[kCanvas], host::kControlDrawCallback,
               reinterpret_cast<void *>(&drawCanvas));
    services->set(panel, host::kPanelDrawCallback, reinterpret_cast<void *>(&drawPanel));
    // The sizes are passed by address, hence the local copies. host::kPanelWidth names the
    // property, while the plain kPanelWidth is this panel's width of 420.
    int width = kPanelWidth;
    int height = kPanelHeight;
    services->set(panel, host::kPanelWidth, &width);
    services->set(panel, host::kPanelHeight, &height);
}

TestPanel::~TestPanel() {
    if (panel != nullptr) panelServices()->destroy(panel);
    // Cleared only if it still points at this panel, so a panel made later keeps its place as the
    // one the canvas draws on.
    if (currentTestPanel == panel) currentTestPanel = nullptr;
}

// The panel is opened modal, so a test sets its scripted user before calling this.
int TestPanel::open() {
    return panelServices()->open(panel, host::kPanelOpenModal);
}

int TestPanel::labelWidth(Control control) const {
    return getInteger(controls[control], host::kControlLabelWidth);
}

}  // namespace testpanel
