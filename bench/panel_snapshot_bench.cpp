// A snapshot of a 640 x 520 panel laid out like the settings panel, whose two 96 x 72 preview
// canvases are drawn pixel by pixel through the drawing table (13,824 pixel calls): the whole
// panel drawn again, then encoded as PNG in memory. The goal is under 20 ms.
#include <benchmark/benchmark.h>

#include <vector>

#include "hostsim/host.h"

namespace {

constexpr int kPanelWidth = 640;
constexpr int kPanelHeight = 520;
constexpr int kCanvasWidth = 96;
constexpr int kCanvasHeight = 72;

host::PanelServices *services() {
    return static_cast<host::PanelServices *>(
        hostsim::Host::lookup(host::kPanelServicesName, host::kServiceUseTransient));
}

// Held at file scope because drawPreview receives only its control, yet the drawing table needs
// the panel as well.
host::PanelHandle benchPanel = nullptr;

void setInteger(host::ControlHandle control, int tag, int integer) {
    host::ControlValue value{};
    value.integer = {host::kValueInteger, integer};
    control->set(control, tag, &value);
}

// The kind is filled in before the call to tell the control which type of value is asked for; if
// get writes nothing, the result is the zero from the initializer.
int getInteger(host::ControlHandle control, int tag) {
    host::ControlValue value{};
    value.kind = host::kValueInteger;
    control->get(control, tag, &value);
    return value.integer.value;
}

void drawPreview(host::ControlHandle control) {
    const int x0 = getInteger(control, host::kControlOriginX);
    const int y0 = getInteger(control, host::kControlOriginY);
    host::DrawingTable *drawing = services()->drawing;
    for (int y = 0; y < kCanvasHeight; ++y) {
        for (int x = 0; x < kCanvasWidth; ++x) {
            // Pixel coordinates are the canvas origin plus the offset. Integer division keeps the
            // color below 255: the last column gives 95 * 255 / 96 = 252 and the last row 71 * 255
            // / 72 = 251.
            drawing->rgbPixel(benchPanel, x * 255 / kCanvasWidth, 0, y * 255 / kCanvasHeight,
                              x0 + x, y0 + y);
        }
    }
}

void drawSeparators(host::PanelHandle panel) {
    for (int y : {30, 130, 310, 420}) services()->drawing->border(panel, 0, 0, y, kPanelWidth, 0);
}

// Places the value field at x, as the settings panel places most of its controls.
host::ControlHandle add(const char *type, host::ControlDescriptor descriptor, const char *label,
                        int x, int y, bool starred = true) {
    host::ControlHandle control = services()->addControl(benchPanel, type, &descriptor, label);
    // Moving the control left by its label width puts the field, not the label, at x: with x = 220
    // and a label 90 wide the control starts at 130. Without starred, x is the control's own left
    // edge.
    const int labelWidth = starred ? getInteger(control, host::kControlLabelWidth) : 0;
    setInteger(control, host::kControlX, x - labelWidth);
    setInteger(control, host::kControlY, y);
    return control;
}

void buildPanel() {
    host::PanelServices *panels = services();
    benchPanel = panels->create(" Velluto", panels);
    static const char *const channels[] = {"Color",        "Luminosity",   "Diffuse", "Specular",
                                           "Reflectivity", "Transparency", nullptr};
    host::ControlDescriptor d{};
    d.choice = {host::kDescribeChoice, channels, 0};
    add("TabChoiceControl", d, "", 10, 7);
    d.choice = {host::kDescribeChoice, channels, 330};
    add("PopupControl", d, "Composite Mode  ", 220, 40);
    add("PopupControl", d, "TextureType  ", 220, 60);
    d.range = {host::kDescribeRange, 80, 0, 100};
    for (int y : {80, 100, 440, 460}) add("MiniSliderControl", d, "Texture Opacity (%)  ", 220, y);
    // Only the kind changes here, and again for the two kinds below; the rest of the descriptor
    // keeps what was last assigned.
    d.kind = host::kDescribeBoolean;
    for (int y = 180; y <= 220; y += 20) {
        add("BoolControl", d, "Pixel Blending  ", 8, y, false);
        add("BoolControl", d, "Negative Image", 250, y, false);
        add("BoolControl", d, "Negative Alpha", 490, y, false);
    }
    d.kind = host::kDescribeDistanceTriple;
    for (int y : {330, 350, 370}) add("FVecControl", d, "Texture Size (m)", 300, y);
    d.kind = host::kDescribeFloat;
    add("FloatControl", d, "Edge Threshold  ", 450, 100);
    d.area = {host::kDescribeArea, 96, 0};
    add("ButtonControl", d, "Edit Color", 142, 260, false);
    add("ButtonControl", d, "Edit Spectrum", 382, 280, false);
    d.area = {host::kDescribeArea, kCanvasWidth, kCanvasHeight};
    for (int x : {140, 380}) {
        host::ControlHandle canvas = add("CanvasControl", d, "", x, 179);
        host::ControlValue callback{};
        // The function travels as an untyped pointer, so the compiler cannot check it: drawPreview
        // must keep the signature the host calls it with.
        callback.pointer = {host::kValuePointer, reinterpret_cast<void *>(&drawPreview)};
        canvas->set(canvas, host::kControlDrawCallback, &callback);
    }
    panels->set(benchPanel, host::kPanelDrawCallback, reinterpret_cast<void *>(&drawSeparators));
    // The sizes are passed by address, so they need variables, whereas the draw callback above is
    // passed as the pointer itself.
    int width = kPanelWidth;
    int height = kPanelHeight;
    panels->set(benchPanel, host::kPanelWidth, &width);
    panels->set(benchPanel, host::kPanelHeight, &height);
}

// Cairo hands over the PNG in pieces. Only their lengths are added to the std::size_t behind
// closure, so no storage or disk time is measured; any status but success would stop the encoding.
cairo_status_t discard(void *closure, const unsigned char *, unsigned int length) {
    *static_cast<std::size_t *>(closure) += length;
    return CAIRO_STATUS_SUCCESS;
}

// `encode`: also write the PNG (to memory).
void runOnOpenPanel(benchmark::State &state, bool encode) {
    hostsim::Host host;
    buildPanel();
    // The timing loop sits inside the user callback, where the open panel's view is available, so
    // building the panel stays outside the measured time. It has to be registered before the open
    // call below.
    host.panels().setUser([&](hostsim::PanelView &view) {
        std::size_t bytes = 0;
        for (auto _ : state) {
            view.redraw();
            if (encode) cairo_surface_write_to_png_stream(view.surface(), &discard, &bytes);
            benchmark::DoNotOptimize(bytes);
        }
        // The byte count adds up over all iterations, so it is divided to give the size of one
        // PNG: 30000 bytes over 3 iterations report 10000. The lower limit of 1 prevents a
        // division by zero; without encoding the counter is 0.
        state.counters["pngBytes"] = static_cast<double>(bytes) /
                                     static_cast<double>(std::max<int64_t>(state.iterations(), 1));
        view.ok();
    });
    services()->open(benchPanel, host::kPanelOpenModal);
    services()->destroy(benchPanel);
}

void BM_PanelSnapshot(benchmark::State &state) {
    runOnOpenPanel(state, true);
}

// The same panel without the PNG step, so the difference from BM_PanelSnapshot is the cost of
// encoding.
void BM_PanelRedraw(benchmark::State &state) {
    runOnOpenPanel(state, false);
}

BENCHMARK(BM_PanelSnapshot)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelRedraw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
