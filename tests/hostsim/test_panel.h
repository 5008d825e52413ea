// A small panel of the tests' own with one control of each type, made through the records
// exactly as a plug-in makes its panels, with callbacks that log what the host calls.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "host/panel_services.h"
#include "hostsim/host.h"

namespace testpanel {

struct Event {
    host::ControlHandle control;
    void *userData;
};

// What the host called back, since the last clear.
struct CallLog {
    std::vector<Event> events;
    std::vector<host::ControlHandle> canvasDraws;
    int panelDraws = 0;
    void clear() { *this = CallLog{}; }
};
CallLog &callLog();

host::PanelServices *panelServices();

// Creation order of the test panel's controls; one of each type.
enum Control {
    kTabs,
    kToggle,
    kCheckBox,
    kPopup,
    kAxis,
    kCustom,
    kSlider,
    kFloat,
    kVector,
    kColor,
    kObject,
    kCanvas,
    kPress,
    kFile,
    kInfo,
    kControlCount
};

inline constexpr int kPanelWidth = 420;
inline constexpr int kPanelHeight = 196;
inline constexpr int kSeparatorY = 32;
inline constexpr int kCanvasWidth = 96;
inline constexpr int kCanvasHeight = 40;

class TestPanel {
  public:
    explicit TestPanel(const char *title = "Test Panel");
    ~TestPanel();

    host::PanelHandle panel = nullptr;
    std::vector<host::ControlHandle> controls;
    // User data given to each control: its own enum value's address in this array.
    int userData[kControlCount] = {};

    int open();
    int labelWidth(Control control) const;
};

// Small wrappers over a control's get and set.
int getInteger(host::ControlHandle control, int tag);
void setInteger(host::ControlHandle control, int tag, int value);
void *getPointer(host::ControlHandle control, int tag);
void setPointer(host::ControlHandle control, int tag, void *value);

}  // namespace testpanel
