// Frame preparation with every envelope slot animated, for 1 and 1024 spectrum blocks: its
// cost must not grow with the number of blocks.
#include <benchmark/benchmark.h>

#include <cstring>

#include "hostsim/host.h"
#include "preparation/frame_preparation.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"

namespace {

using velluto::MapperInstance;

// An envelope of `valueCount` values with four TCB keys.
host::EnvelopeHandle animatedEnvelope(hostsim::Host &host, int valueCount) {
    // The envelope comes from the host's own service, and this function never frees it.
    host::EnvelopeHandle e = host.envelopes().create();
    e->valueCount = valueCount;
    const int frames[] = {0, 10, 25, 40};
    for (int k = 0; k < 4; ++k) {
        double values[host::kMaxEnvelopeValues];
        // Values rise from key to key, so no segment is flat: value 2 of the last key, at frame
        // 40, is 0.3 * 4 + 0.1 * 2 = 1.4.
        for (int v = 0; v < valueCount; ++v) values[v] = 0.3 * (k + 1) + 0.1 * v;
        host.envelopes().addKey(e, frames[k], values, 0.2, -0.1, 0.3);
    }
    return e;
}

void animateEverySlot(hostsim::Host &host, MapperInstance &m) {
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        m.opacityEnv[c].envelope = animatedEnvelope(host, 1);
        m.edgeOpacityEnv[c].envelope = animatedEnvelope(host, 1);
        m.edgeThresholdEnv[c].envelope = animatedEnvelope(host, 1);
        m.velocityEnv[c].envelope = animatedEnvelope(host, 3);
        m.warpEnv[c].envelope = animatedEnvelope(host, 2);
        m.channelEnv[c].envelope = animatedEnvelope(host, 1);
    }
    m.colorAdjustEnv.envelope = animatedEnvelope(host, 5);
    m.spectrumMorphEnv.envelope = animatedEnvelope(host, 1);
}

void BM_NewTimeEveryEnvelope(benchmark::State &state) {
    hostsim::Host host;
    // This is the module's global state, which outlives the local host whose records are installed
    // below.
    velluto::HostServices &s = velluto::moduleState().services;
    s.imageList = host.images.record();
    s.globalMemory = host.memory().record();
    s.itemInfo = host.scene().record();
    s.envelopes = host.envelopes().record();

    MapperInstance *m = velluto::createInstance();
    animateEverySlot(host, *m);
    const int blocks = static_cast<int>(state.range(0));
    // Block 0 already exists once the instance is created, so allocation starts at 1. The copies
    // are taken before the active flags are set below, so those flags change in block 0 alone.
    for (int b = 1; b < blocks; ++b) {
        m->spectra[b] = velluto::allocateSpectrumBlock();
        std::memcpy(m->spectra[b], m->spectra[0], sizeof(velluto::SpectrumBlock));
    }
    m->spectrumCount = blocks;
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        m->useAlphaSpectrum[c] = 1;
        // Each channel's keys start at a multiple of six: key 2 of channel 1 is entry 8.
        for (int k = 0; k < velluto::kKeysPerChannel; ++k) m->spectra[0]->active[c * 6 + k] = 1;
    }
    const host::ItemHandle reference = host.scene().addObject("Reference");
    host.scene().setKey(reference, host::kParameterRotation, 0.0, {0.1, 0.2, 0.3});
    // The names must be in place before initRender, which receives the finished record.
    for (int c = 0; c < velluto::kChannelCount; ++c) {
        std::strcpy(m->referenceObjectName[c], "Reference");
    }
    velluto::initRender(*m);

    int frame = 0;
    for (auto _ : state) {
        velluto::prepareFrame(*m, frame, frame / 30.0);
        benchmark::DoNotOptimize(m->spectrumTable);
        // Frames run from 0 to 47 and wrap, so 41 to 47 sample the envelopes beyond their last key
        // at 40.
        frame = (frame + 1) % 48;
    }
    velluto::destroyInstance(m);
    // Clears the global pointers before the host they lead into goes out of scope.
    s = {};
}
BENCHMARK(BM_NewTimeEveryEnvelope)->Arg(1)->Arg(1024)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
