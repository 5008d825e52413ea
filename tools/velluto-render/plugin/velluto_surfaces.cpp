// Instances live from build to destruction; the host's callbacks see them one at a time,
// except evaluate, which only reads its instance and so runs on every render thread.
#include "velluto_surfaces.h"

#include <chrono>

#include "hostsim/io_streams.h"
#include "instance_streams.h"
#include "scene_publish.h"

namespace render {

// Owns the module's shader instances, in one list per scene object, and drives them through the
// handler's callbacks. build creates and loads them, beginRender readies them, prepareFrame runs
// before each frame's shading, shade evaluates one object's list, and endRender cleans up. The
// handles are destroyed here, so the plug-in host must outlive this object.
VellutoSurfaces::~VellutoSurfaces() {
    for (auto &list : instances_) {
        for (host::InstanceHandle instance : list) plugin_.handler().destroy(instance);
    }
}

bool VellutoSurfaces::build(const Scene &scene, std::string &error) {
    // Only the address is kept and prepareFrame reads through it later, so the scene must stay
    // alive.
    scene_ = &scene;
    instances_.assign(scene.objects.size(), {});
    for (std::size_t i = 0; i < scene.objects.size(); ++i) {
        for (const InstanceSource &source : scene.objects[i].instances) {
            std::vector<char> bytes;
            // The stream is prepared before the instance is created, so a bad source leaves no new
            // instance behind.
            if (!instanceStream(source, scene, plugin_, bytes, error)) return false;
            host::InstanceHandle instance = plugin_.handler().create(nullptr);
            if (instance == nullptr) {
                error = scene.file.string() + ": " + source.place +
                        ": the module could not create an instance";
                return false;
            }
            // Stored before loading, so the destructor already covers it.
            instances_[i].push_back(instance);
            hostsim::MemoryReader reader(std::move(bytes));
            const host::LoadState state = reader.loadState();
            plugin_.handler().load(instance, &state);
        }
    }
    return true;
}

void VellutoSurfaces::beginRender() {
    for (auto &list : instances_) {
        for (host::InstanceHandle instance : list) plugin_.handler().init(instance);
    }
}

void VellutoSurfaces::prepareFrame(int frame, double time) {
    // The shared block is written first, so that newTime finds this frame's values in it.
    if (scene_ != nullptr) publishChromavale(*scene_, plugin_.host(), frame);
    for (auto &list : instances_) {
        for (host::InstanceHandle instance : list) plugin_.handler().newTime(instance, frame, time);
    }
}

void VellutoSurfaces::endRender() {
    // The one callback used here that PluginHost::start does not insist on.
    if (plugin_.handler().cleanup == nullptr) return;
    for (auto &list : instances_) {
        for (host::InstanceHandle instance : list) plugin_.handler().cleanup(instance);
    }
}

void VellutoSurfaces::shade(std::size_t objectIndex, host::ShadingRecord &record) {
    if (objectIndex >= instances_.size()) return;
    const auto evaluate = plugin_.handler().evaluate;
    if (!profiling_) {
        // The instances share one record and run in list order, so each sees what the one before
        // it left there.
        for (host::InstanceHandle instance : instances_[objectIndex]) evaluate(instance, &record);
        return;
    }
    for (host::InstanceHandle instance : instances_[objectIndex]) {
        // Timed per instance: one shade call on an object with three instances adds three to the
        // count.
        const auto start = std::chrono::steady_clock::now();
        evaluate(instance, &record);
        const auto spent = std::chrono::steady_clock::now() - start;
        evaluateNanoseconds_ += static_cast<std::uint64_t>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(spent).count());
        ++evaluateCalls_;
    }
}

std::size_t VellutoSurfaces::instanceCount() const {
    std::size_t count = 0;
    for (const auto &list : instances_) count += list.size();
    return count;
}

}  // namespace render
