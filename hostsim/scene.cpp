// The stand-in "LW Item Info 2": a scene of named objects with keyframed transforms.
#include "hostsim/scene.h"

#include <algorithm>
#include <iterator>

namespace hostsim {

namespace {

// Keeps named objects with key tracks for position, rotation and scaling, and answers host-style
// queries about them. The functions put in record_ are static and get no scene, so they forward to
// active_, the scene constructed last. A handle is an object's serial number; placeById_ turns it
// into a place, which indexes both order_ and objectByPlace_. Adding and removing must keep these
// three in step with objects_.
constexpr Vector3 kRestPosition = {0.0, 0.0, 0.0};
constexpr Vector3 kRestRotation = {0.0, 0.0, 0.0};
constexpr Vector3 kRestScaling = {1.0, 1.0, 1.0};

// Any code other than scaling and rotation, unknown ones included, rests at the position's zeros.
Vector3 restValue(int code) {
    return code == host::kParameterScaling    ? kRestScaling
           : code == host::kParameterRotation ? kRestRotation
                                              : kRestPosition;
}

std::uintptr_t idOf(host::ItemHandle item) {
    return reinterpret_cast<std::uintptr_t>(item);
}
host::ItemHandle handleOf(std::uintptr_t id) {
    return reinterpret_cast<host::ItemHandle>(id);
}

}  // namespace

Scene *Scene::active_ = nullptr;

Scene::Scene() {
    record_.first = &Scene::firstEntry;
    record_.next = &Scene::nextEntry;
    record_.name = &Scene::nameEntry;
    record_.parameter = &Scene::parameterEntry;
    active_ = this;
}

Scene::~Scene() {
    // Only the active scene clears the pointer; destroying an older one leaves the newer in
    // charge. An earlier scene does not become active again.
    if (active_ == this) active_ = nullptr;
}

host::ItemHandle Scene::addObject(const std::string &name) {
    // Handles are serial numbers, not addresses, so a removed object's handle never comes back.
    const std::uintptr_t id = nextId_++;
    const auto placed = objects_.emplace(id, SceneObject{name, {}, {}, {}}).first;
    // New slots start as kNoPlace. Ids begin at 1, so slot 0 stays that way and a null handle is
    // never found.
    if (placeById_.size() <= id) placeById_.resize(id + 1, kNoPlace);
    placeById_[id] = order_.size();
    order_.push_back(id);
    // The address stays valid because map nodes do not move when other objects are added or
    // removed.
    objectByPlace_.push_back(&placed->second);
    return handleOf(id);
}

bool Scene::removeObject(host::ItemHandle item) {
    // The place has to be read first, since the steps below overwrite it and still need it to
    // erase from both lists.
    const std::optional<std::size_t> place = placeOf(item);
    if (!place) return false;
    objects_.erase(idOf(item));
    placeById_[idOf(item)] = kNoPlace;
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(*place));
    objectByPlace_.erase(objectByPlace_.begin() + static_cast<std::ptrdiff_t>(*place));
    // Later objects moved down by one. With ids 1, 2, 3, removing 2 puts 3 at place 1, and its
    // slot must say so.
    reindexFrom(*place);
    return true;
}

std::optional<std::size_t> Scene::placeOf(host::ItemHandle item) const {
    const std::uintptr_t id = idOf(item);
    // The size test covers handles this scene never gave out, the second test those of removed
    // objects.
    if (id >= placeById_.size() || placeById_[id] == kNoPlace) return std::nullopt;
    return placeById_[id];
}

void Scene::reindexFrom(std::size_t place) {
    for (std::size_t p = place; p < order_.size(); ++p) placeById_[order_[p]] = p;
}

bool Scene::renameObject(host::ItemHandle item, const std::string &name) {
    SceneObject *object = find(item);
    if (object == nullptr) return false;
    object->name = name;
    return true;
}

// A key at a time already present is replaced. An unknown handle or code changes nothing and
// answers false.
bool Scene::setKey(host::ItemHandle item, int code, double time, const Vector3 &value) {
    SceneObject *object = find(item);
    Track *keys = object == nullptr ? nullptr : track(*object, code);
    if (keys == nullptr) return false;
    (*keys)[time] = value;
    return true;
}

host::ItemHandle Scene::first() const {
    return order_.empty() ? nullptr : handleOf(order_.front());
}

// Null both after the last object and for a handle no longer held, so a walk ends if its current
// object is removed.
host::ItemHandle Scene::next(host::ItemHandle item) const {
    const std::optional<std::size_t> place = placeOf(item);
    if (!place || *place + 1 >= order_.size()) return nullptr;
    return handleOf(order_[*place + 1]);
}

// The pointer is into the object's own string, so renaming or removing the object can invalidate
// it.
const char *Scene::name(host::ItemHandle item) const {
    const SceneObject *object = find(item);
    return object == nullptr ? "" : object->name.c_str();
}

Vector3 Scene::parameter(host::ItemHandle item, int code, double time) const {
    const SceneObject *object = find(item);
    const Track *keys = object == nullptr ? nullptr : track(*object, code);
    if (keys == nullptr || keys->empty()) return restValue(code);
    // Finds the first key strictly later than `time`; a time exactly on a key therefore takes that
    // key as `before`, with s = 0.
    const auto after = keys->upper_bound(time);
    if (after == keys->begin()) return after->second;
    const auto before = std::prev(after);
    if (after == keys->end()) return before->second;
    // Keys at 0 and 2 seconds, asked at 0.5, give s = 0.25, so 10 and 20 blend to 12.5. Map keys
    // are distinct, so the divisor is not zero.
    const double s = (time - before->first) / (after->first - before->first);
    Vector3 value{};
    for (std::size_t k = 0; k < value.size(); ++k) {
        value[k] = before->second[k] + (after->second[k] - before->second[k]) * s;
    }
    return value;
}

Scene::SceneObject *Scene::find(host::ItemHandle item) {
    const std::optional<std::size_t> place = placeOf(item);
    return place ? objectByPlace_[*place] : nullptr;
}

const Scene::SceneObject *Scene::find(host::ItemHandle item) const {
    const std::optional<std::size_t> place = placeOf(item);
    return place ? objectByPlace_[*place] : nullptr;
}

Scene::Track *Scene::track(SceneObject &object, int code) {
    switch (code) {
        case host::kParameterPosition:
            return &object.position;
        case host::kParameterRotation:
            return &object.rotation;
        case host::kParameterScaling:
            return &object.scaling;
        default:
            return nullptr;
    }
}

const Scene::Track *Scene::track(const SceneObject &object, int code) {
    // The cast only reuses the switch above, which writes nothing, and the result is const again.
    return track(const_cast<SceneObject &>(object), code);
}

// The list is flat: asking for another item type or for the children of an item finds nothing.
host::ItemHandle Scene::firstEntry(int itemType, host::ItemHandle parent) {
    if (active_ == nullptr || itemType != host::kItemTypeObject || parent != nullptr)
        return nullptr;
    return active_->first();
}

host::ItemHandle Scene::nextEntry(host::ItemHandle item) {
    return active_ == nullptr ? nullptr : active_->next(item);
}

const char *Scene::nameEntry(host::ItemHandle item) {
    return active_ == nullptr ? "" : active_->name(item);
}

void Scene::parameterEntry(host::ItemHandle item, int code, double time, double out[3]) {
    if (out == nullptr) return;
    // With no active scene the caller still gets rest values, so `out` is filled whenever it is
    // not null.
    const Vector3 value =
        active_ == nullptr ? restValue(code) : active_->parameter(item, code, time);
    std::copy(value.begin(), value.end(), out);
}

}  // namespace hostsim
