// Scenes of many objects, each with a Velluto instance: the time to prepare them (the
// instances' init, then the first frame's newTime) per object, for 1,000 to 20,000 objects.
// Every instance's init finds each channel's reference object by walking the host's objects
// by name, so the stand-in's item service is what grows with the scene.
//
// The objects are spheres with default settings (no reference objects), or, in the second
// case, with half of them naming the object before them as the Color channel's reference
// object: a walk that stops half-way on average.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "plugin_host.h"
#include "scene.h"
#include "scene_publish.h"
#include "velluto_surfaces.h"

namespace {

render::Scene manyObjects(int count, bool withReferences) {
    render::Scene scene;
    scene.file = "scale.json";
    for (int i = 0; i < count; ++i) {
        render::SceneObject object;
        object.name = "Ball " + std::to_string(i);
        render::InstanceSource instance;
        instance.place = "/objects/" + std::to_string(i) + "/velluto/0/settings";
        instance.settings = nlohmann::json::object();
        if (withReferences && i % 2 == 1) {
            instance.settings["channels"]["Color"]["referenceObjectName"] =
                "Ball " + std::to_string(i - 1);
        }
        object.instances.push_back(std::move(instance));
        scene.objects.push_back(std::move(object));
    }
    return scene;
}

// The scene published and its instances built (not timed), then init and the first frame.
void prepareInstances(benchmark::State &state, bool withReferences) {
    const int count = static_cast<int>(state.range(0));
    const render::Scene scene = manyObjects(count, withReferences);
    for (auto _ : state) {
        state.PauseTiming();
        auto plugin = std::make_unique<render::PluginHost>();
        std::string error;
        if (!plugin->start(VELLUTO_MODULE_PATH, error) ||
            !render::publishScene(scene, plugin->host(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        auto surfaces = std::make_unique<render::VellutoSurfaces>(*plugin);
        if (!surfaces->build(scene, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        state.ResumeTiming();
        surfaces->beginRender();
        surfaces->prepareFrame(1, render::frameTime(scene, 1));
        state.PauseTiming();
        surfaces->endRender();
        surfaces.reset();
        plugin.reset();
        state.ResumeTiming();
    }
    // Seconds per object (the rate inverted): flat when preparation grows with the scene.
    state.counters["per_object"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PrepareInstances(benchmark::State &state) {
    prepareInstances(state, false);
}

void BM_PrepareInstancesWithReferences(benchmark::State &state) {
    prepareInstances(state, true);
}

void sceneSizes(benchmark::internal::Benchmark *b) {
    b->Arg(1000)->Arg(2000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);
}

}  // namespace

BENCHMARK(BM_PrepareInstances)->Apply(sceneSizes);
BENCHMARK(BM_PrepareInstancesWithReferences)->Apply(sceneSizes);

BENCHMARK_MAIN();
