// The scene's shapes placed for one frame in the ray tracer (Embree 3): the nearest hit along
// a ray, and how much light passes along a shadow ray.
#pragma once

#include <cmath>
#include <span>
#include <vector>

#include "animation.h"
#include "embree_device.h"
#include "ray_query.h"
#include "scene.h"
#include "scene_shapes.h"

namespace render {

// No object left behind: a ray that may meet any object.
inline constexpr std::size_t kNoObject = static_cast<std::size_t>(-1);

struct WorldHit {
    std::size_t object = kNoObject;  // kNoObject: the ray met nothing
    Hit local;                       // object space
    Vec3 position;                   // world space
    Vec3 geometricNormal;            // world space, unit
    Vec3 shadingNormal;              // world space, unit
};

// A ray to follow up to tMax; `leaving`: an object the ray starts on and cannot meet again
// (see SceneWorld::leavingObject), or kNoObject.
struct RayRequest {
    Ray ray;
    double tMax = HUGE_VAL;
    std::size_t leaving = kNoObject;
};

class SceneWorld {
  public:
    SceneWorld(const Scene &scene, const SceneShapes &shapes, double frame);
    // The ray tracer's callbacks read the placed objects.
    SceneWorld(const SceneWorld &) = delete;
    SceneWorld &operator=(const SceneWorld &) = delete;

    // Nearest hit with t < tMax along a world ray (any direction length). `leaving`: an
    // object the ray starts on and cannot meet again (see leavingObject), or kNoObject.
    bool intersect(const Ray &ray, double tMax, WorldHit &hit,
                   std::size_t leaving = kNoObject) const;
    // The same for many rays, traced together in packets: hits[i] for rays[i], its object
    // kNoObject where the ray met nothing.
    void intersect(std::span<const RayRequest> rays, std::span<WorldHit> hits) const;
    // The share of light that travels `distance` along a ray with a unit direction:
    // occluders let light through by their base transparency.
    double transmittance(const Ray &ray, double distance, std::size_t leaving = kNoObject) const;
    // The same for many rays (tMax the distance), traced together in packets.
    void transmittance(std::span<const RayRequest> rays, std::span<double> visible) const;
    // The hit's object when a ray from the hit along `direction` cannot meet it again: the
    // analytic shapes are convex, so a ray out of one through its tangent plane leaves it
    // for good. Otherwise kNoObject.
    std::size_t leavingObject(const WorldHit &hit, Vec3 direction) const {
        return convex_[hit.object] && dot(direction, hit.geometricNormal) > 0.0 ? hit.object
                                                                                : kNoObject;
    }
    const Placement &placement(std::size_t object) const { return placements_[object]; }
    // World directions into the object's axes: the transpose of its rotation.
    const Mat3 &toObjectRotation(std::size_t object) const {
        return objects_[object].toObjectRotation;
    }

  private:
    friend class ShadowPacket;
    struct TracerHit;
    unsigned without(unsigned mask, std::size_t leaving) const;
    // Up to kPacketSize rays, each with its own mask (0 leaves the ray out).
    void nearestPacket(const RayRequest *rays, const unsigned *masks, int count,
                       WorldHit *hits) const;
    bool nearest(const Ray &ray, double tMax, unsigned mask, WorldHit &hit) const;
    double throughTransparent(const RayRequest &shadow) const;
    void exactHit(const Ray &ray, const QueryLane &lane, const TracerHit &found,
                  WorldHit &hit) const;
    void exactFlatHit(std::size_t object, const Ray &ray, const TracerHit &found, Hit &hit) const;
    // An object-space unit normal in world axes, unit length. A rotation keeps a unit normal
    // unit: only scaling needs it normalised again.
    Vec3 normalToWorld(std::size_t object, Vec3 unitNormal) const {
        const Placement &p = placements_[object];
        return objects_[object].unitScale ? p.rotation * unitNormal : p.normalToWorld(unitNormal);
    }

    const Scene &scene_;
    const SceneShapes &shapes_;
    std::vector<Placement> placements_;
    std::vector<PlacedObject> objects_;
    std::vector<unsigned> masks_;                    // by object
    std::vector<char> convex_;                       // by object: an analytic shape
    unsigned opaqueMask_ = 0, transparentMask_ = 0;  // every opaque, transparent object
    SceneHandle world_;
};

// Shadow rays gathered straight into a packet for the ray tracer as lighting makes them, each
// with the place its visibility goes: no list of rays to copy into packets and back.
class ShadowPacket {
  public:
    explicit ShadowPacket(const SceneWorld &world);
    ShadowPacket(const ShadowPacket &) = delete;
    ShadowPacket &operator=(const ShadowPacket &) = delete;

    // A ray with a unit direction, to follow `distance`; the share of light that arrives
    // is written to `visible` by the time the packet is traced. Traces a full packet.
    void add(Vec3 origin, Vec3 direction, double distance, std::size_t leaving, double &visible) {
        const auto lane = static_cast<unsigned>(count_);
        RayRequest &r = rays_[lane];
        r.ray.origin = origin;
        r.ray.direction = direction;
        r.tMax = distance;
        r.leaving = leaving;
        visible_[lane] = &visible;
        const unsigned mask = world_.without(world_.opaqueMask_, leaving);
        setLane(query_, lane, r.ray, distance);
        setPacketRay(packet_, lane, origin, direction, static_cast<float>(distance), mask);
        valid_[lane] = mask != 0 ? -1 : 0;
        if (++count_ == kPacketSize) trace();
    }
    // The rays added since the last trace.
    void trace();

  private:
    const SceneWorld &world_;
    int count_ = 0;
    RayQuery query_;
    alignas(64) int valid_[kPacketSize] = {};
    alignas(64) RTCRay16 packet_;
    RayRequest rays_[kPacketSize];
    double *visible_[kPacketSize] = {};
};

}  // namespace render
