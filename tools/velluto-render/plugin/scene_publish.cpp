// The renderer's scene as the host's services see it.
#include "scene_publish.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "host/item_info.h"
#include "scene_images.h"

namespace render {

namespace {

// Copies the renderer's scene into the host. publishScene runs once for the frame rate, images and
// object keys, turning frames into seconds through publishTrack; publishChromavale runs for each
// frame and refreshes a shared memory block with that frame's values.
constexpr const char *kSharedBlockName = "Chromavale";
constexpr int kSharedBlockSize = 24;
constexpr int kSharedValueCount = 6;

template <typename Convert>
void publishTrack(hostsim::Scene &scene, host::ItemHandle item, int code, const VectorTrack &track,
                  double rate, Convert convert) {
    for (const VectorTrack::Key &key : track.keys) {
        const Vec3 v = convert(toVec3(key.value));
        // At 24 frames per second, a key on frame 48 lands at 2 seconds.
        scene.setKey(item, code, key.frame / rate, {v.x, v.y, v.z});
    }
}

}  // namespace

bool publishScene(const Scene &scene, hostsim::Host &host, std::string &error) {
    host.setFramesPerSecond(scene.frames.rate);
    for (const SceneImage &image : scene.images) {
        std::string reason;
        // Images come before objects, so a failed load returns with no object added.
        if (loadSceneImage(image.path.string(), reason) == nullptr) {
            error = scene.file.string() + ": /images/" + image.name + ": " + reason;
            return false;
        }
    }
    const double rate = scene.frames.rate;
    for (const SceneObject &object : scene.objects) {
        const host::ItemHandle item = host.scene().addObject(object.name);
        auto same = [](Vec3 v) { return v; };
        // The host gives rotations in radians; the scene file writes degrees.
        auto toRadians = [](Vec3 v) { return Vec3{radians(v.x), radians(v.y), radians(v.z)}; };
        publishTrack(host.scene(), item, host::kParameterPosition, object.motion.position, rate,
                     same);
        publishTrack(host.scene(), item, host::kParameterRotation, object.motion.rotation, rate,
                     toRadians);
        publishTrack(host.scene(), item, host::kParameterScaling, object.motion.scaling, rate,
                     same);
    }
    return true;
}

void publishChromavale(const Scene &scene, hostsim::Host &host, int frame) {
    if (scene.chromavale.keys.empty()) return;
    // The block is looked up first and created only if absent, so later frames overwrite the same
    // memory.
    void *block = host.memory().find(kSharedBlockName);
    if (block == nullptr) block = host.memory().create(kSharedBlockName, kSharedBlockSize);
    if (block == nullptr) return;
    const std::array<double, 6> values = scene.chromavale.at(frame);
    std::int32_t words[kSharedValueCount];
    for (int i = 0; i < kSharedValueCount; ++i) {
        // Rounds to the nearest integer with halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        words[i] = static_cast<std::int32_t>(std::lround(values[static_cast<std::size_t>(i)]));
    }
    // Six 4-byte words fill the 24 bytes exactly; the value count and the block size have to
    // change together.
    std::memcpy(block, words, sizeof words);
}

}  // namespace render
