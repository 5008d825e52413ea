// One redraw of the colour adjustment panel's 160 x 120 preview on the stand-in host: every
// pixel sampled through the image list and drawn through the panel services' drawing table.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "module/server_entries.h"
#include "panel/color_adjust/color_adjust_panel.h"
#include "panel/color_adjust/color_adjust_state.h"
#include "panel/panel_calls.h"
#include "panel/panel_session.h"
#include "preparation/color_tables.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace {

constexpr int kImageSide = 512;

// One benchmark variant: which channel the panel opens on, and whether that channel gets the noise
// image or keeps the image fields createInstance left it.
struct Case {
    int channel;
    bool image;
};

void redrawPreview(benchmark::State &state, Case c) {
    hostsim::Host host;
    host::ShaderHandler table{};
    velluto::activateShader(1, hostsim::Host::lookup, &table, nullptr);
    velluto::moduleState().services.panels = static_cast<host::PanelServices *>(
        hostsim::Host::lookup(host::kPanelServicesName, host::kServiceUseTransient));

    std::vector<float> rgb(3 * kImageSide * kImageSide);
    // Values climb from 0 to 1 in 251 steps and wrap: i = 250 gives 1.0, i = 251 gives 0 again. A
    // row holds 1536 floats, 30 more than a multiple of 251, so each row starts 30 steps on from
    // the one above.
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<float>(i % 251) / 250.0f;
    const host::ImageHandle image =
        host.images.add("noise", "noise.png", kImageSide, kImageSide, rgb.data());

    velluto::MapperInstance *workingCopy = velluto::createInstance();
    if (c.image) {
        workingCopy->textureImage[c.channel] = image;
        workingCopy->textureImageWidth[c.channel] = kImageSide;
        workingCopy->textureImageHeight[c.channel] = kImageSide;
    }
    velluto::panelSession().workingCopy = workingCopy;
    velluto::panelState().currentChannel = c.channel;

    // The timed loop sits in this callback because it needs the panel's state while the panel is
    // open. It captures locals by reference, so they must outlive the openColorAdjustPanel call
    // below.
    host.panels().setUser([&](hostsim::PanelView &view) {
        velluto::ColorAdjustState &panel = velluto::colorAdjustState();
        // Both sets of tables are filled before the loop, so their cost stays out of the redraw
        // time.
        velluto::buildToneTables(*panel.scratch, c.channel, 0, 20, 30);
        velluto::buildHlsTables(*panel.scratch, 45, 10, -10);
        for (auto _ : state) velluto::drawControl(panel.preview, host::kDrawRefresh);
        // Counts pixels, not redraws: 160 x 120 makes 19200 items per iteration.
        state.SetItemsProcessed(state.iterations() * velluto::kAdjustPreviewWidth *
                                velluto::kAdjustPreviewHeight);
        view.cancel();
    });
    velluto::openColorAdjustPanel(velluto::kTargetImage);

    // The session holds a plain pointer, so it is cleared before the instance it points to is
    // destroyed.
    velluto::panelSession().workingCopy = nullptr;
    velluto::destroyInstance(workingCopy);
}

// The Color channel converts every pixel to hue, lightness and saturation and back.
BENCHMARK_CAPTURE(redrawPreview, colorImage, Case{velluto::kColor, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(redrawPreview, colorRamp, Case{velluto::kColor, false})
    ->Unit(benchmark::kMillisecond);
// Differs from colorImage only in the channel, so the gap between their times comes from the
// channel's own work.
BENCHMARK_CAPTURE(redrawPreview, diffuseImage, Case{velluto::kDiffuse, true})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
