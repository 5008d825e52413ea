// What the tracer calls for every surface hit: a chance to change the shading record's six
// channel values before lighting uses them; and the frame preparation around a render.
#pragma once

#include <cstddef>

#include "host/shading_record.h"

namespace render {

class ShadeHook {
  public:
    virtual ~ShadeHook() = default;
    // Frame preparation, called with no render thread running: once before the first frame,
    // before every frame (time in seconds), and after the last.
    virtual void beginRender() {}
    virtual void prepareFrame(int /*frame*/, double /*time*/) {}
    virtual void endRender() {}
    // Called from several render threads at once; `objectIndex` is the object's place in the
    // scene's list.
    virtual void shade(std::size_t objectIndex, host::ShadingRecord &record) = 0;
};

// Leaves the base surface as it is.
class NoShadeHook final : public ShadeHook {
  public:
    void shade(std::size_t, host::ShadingRecord &) override {}
};

}  // namespace render
