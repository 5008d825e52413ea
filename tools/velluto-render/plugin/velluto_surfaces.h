// The shade hook that runs the objects' Velluto instances through the module's callbacks:
// init once per render, newTime per frame, evaluate per sample, cleanup at the end.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "plugin_host.h"
#include "scene.h"
#include "shade_hook.h"

namespace render {

class VellutoSurfaces final : public ShadeHook {
  public:
    explicit VellutoSurfaces(PluginHost &plugin) : plugin_(plugin) {}
    ~VellutoSurfaces() override;
    VellutoSurfaces(const VellutoSurfaces &) = delete;
    VellutoSurfaces &operator=(const VellutoSurfaces &) = delete;

    // Creates every object's instances and loads their settings into them. On failure
    // `error` names the scene file and the place of the instance's settings.
    bool build(const Scene &scene, std::string &error);

    void beginRender() override;
    // Writes the frame's shared block values first, as a master-mode plug-in would.
    void prepareFrame(int frame, double time) override;
    void endRender() override;

    void shade(std::size_t objectIndex, host::ShadingRecord &record) override;

    std::size_t instanceCount() const;
    // Counting (and timing) evaluate calls costs a little, so it is off unless asked for.
    void setProfiling(bool on) { profiling_ = on; }
    std::uint64_t evaluateCalls() const { return evaluateCalls_.load(); }
    double evaluateSeconds() const { return evaluateNanoseconds_.load() * 1e-9; }

  private:
    PluginHost &plugin_;
    const Scene *scene_ = nullptr;
    std::vector<std::vector<host::InstanceHandle>> instances_;  // per object, in scene order
    bool profiling_ = false;
    std::atomic<std::uint64_t> evaluateCalls_{0};
    std::atomic<std::uint64_t> evaluateNanoseconds_{0};
};

}  // namespace render
