// The stand-in "LW Item Info 2" and "LW Object Info": named objects with keyframed transforms.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/item_info.h"
#include "host/object_info.h"

namespace hostsim {

using Vector3 = std::array<double, 3>;

class Scene {
  public:
    Scene();
    ~Scene();
    Scene(const Scene &) = delete;
    Scene &operator=(const Scene &) = delete;

    const host::ItemInfoService *record() const { return &record_; }
    const host::ObjectInfoService *objectInfo() const { return &objectInfo_; }

    // Appends an object; its handle is never reused, even after it is removed.
    host::ItemHandle addObject(const std::string &name);
    bool removeObject(host::ItemHandle item);
    bool renameObject(host::ItemHandle item, const std::string &name);
    // Sets a key of position (1), rotation (5) or scaling (6) at `time` seconds.
    bool setKey(host::ItemHandle item, int code, double time, const Vector3 &value);

    host::ItemHandle first() const;
    host::ItemHandle next(host::ItemHandle item) const;
    // Empty for a handle the scene does not hold.
    const char *name(host::ItemHandle item) const;
    // Linear between keys, held outside them; stale handles and unknown codes give the rest value.
    Vector3 parameter(host::ItemHandle item, int code, double time) const;

  private:
    using Track = std::map<double, Vector3>;
    struct SceneObject {
        std::string name;
        Track position;
        Track rotation;
        Track scaling;
    };

    static host::ItemHandle firstEntry(int itemType, host::ItemHandle parent);
    static host::ItemHandle nextEntry(host::ItemHandle item);
    static const char *nameEntry(host::ItemHandle item);
    static void parameterEntry(host::ItemHandle item, int code, double time, double out[3]);

    SceneObject *find(host::ItemHandle item);
    const SceneObject *find(host::ItemHandle item) const;
    static Track *track(SceneObject &object, int code);
    static const Track *track(const SceneObject &object, int code);

    // The place of a handle in order_, or none.
    std::optional<std::size_t> placeOf(host::ItemHandle item) const;
    void reindexFrom(std::size_t place);

    static Scene *active_;
    host::ItemInfoService record_{};
    host::ObjectInfoService objectInfo_{};
    std::map<std::uintptr_t, SceneObject> objects_;
    std::vector<std::uintptr_t> order_;
    // The plug-in finds objects by walking first, next and name for every channel of every
    // instance; each of those steps is a lookup here by handle (a serial number): its place
    // in order_ (kNoPlace once removed) and its object, so that a walk costs one step per
    // object, not a search per step.
    static constexpr std::size_t kNoPlace = static_cast<std::size_t>(-1);
    std::vector<std::size_t> placeById_;
    std::vector<SceneObject *> objectByPlace_;
    std::uintptr_t nextId_ = 1;
};

}  // namespace hostsim
