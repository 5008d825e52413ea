// The settings panel on the stand-in panel services: one preview redraw (6,912 pixels sampled
// from the image and drawn one by one through the host, as the panel must), and one tab switch
// (read back, load and refresh of a page, both previews included). A user at the panel should
// not wait: the goal is under 10 ms for a redraw and 50 ms for a tab switch.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "module/server_entries.h"
#include "panel/settings_panel.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace {

using hostsim::PanelView;

constexpr int kImageSize = 512;

// Runs `body` inside an open settings panel on an instance whose channels show an image.
void insidePanel(benchmark::State &state, int channel, bool adjust,
                 const std::function<void(PanelView &)> &body) {
    hostsim::Host host;
    std::vector<float> rgb(kImageSize * kImageSize * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<float>(i % 251) / 251.0f;
    const host::ImageHandle image =
        host.images.add("noise", "/bench/noise.png", kImageSize, kImageSize, rgb.data());
    host::ShaderHandler table{};
    if (velluto::activateShader(1, hostsim::Host::lookup, &table, nullptr) != 0) {
        state.SkipWithError("no shader services");
        return;
    }
    velluto::HostServices &s = velluto::moduleState().services;
    s.messages = host.messages().record();
    s.fileRequest = hostsim::Messages::fileRequestFunction();
    s.panels = host.panels().record();
    velluto::MapperInstance *m = velluto::createInstance();
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        m->textureImage[c] = image;
        m->alphaImage[c] = image;
        m->adjustColor[c][velluto::kTargetImage] = adjust ? 1 : 0;
    }
    velluto::panelState().currentChannel = channel;
    host.panels().setUser([&](PanelView &view) {
        body(view);
        view.cancel();
    });
    velluto::runMainPanel(hostsim::Host::lookup, *m);
    velluto::destroyInstance(m);
}

void previewRedraw(benchmark::State &state, int channel, bool adjust) {
    insidePanel(state, channel, adjust, [&](PanelView &view) {
        const host::ControlHandle preview = view.controlHandle(*view.find("", 1));
        for (auto _ : state) preview->draw(preview, host::kDrawRefresh);
    });
    state.SetItemsProcessed(state.iterations() * 96 * 72);
}

void BM_PreviewRedrawLuminance(benchmark::State &state) {
    previewRedraw(state, velluto::kDiffuse, false);
}
void BM_PreviewRedrawColorAdjusted(benchmark::State &state) {
    previewRedraw(state, velluto::kColor, true);
}

void BM_TabSwitch(benchmark::State &state) {
    insidePanel(state, velluto::kColor, false, [&](PanelView &view) {
        const int tabs = *view.find("");
        int next = 1;
        for (auto _ : state) {
            view.pick(tabs, next);
            next = (next + 1) % velluto::kChannelCount;
        }
    });
}

BENCHMARK(BM_PreviewRedrawLuminance)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewRedrawColorAdjusted)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TabSwitch)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
