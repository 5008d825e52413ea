// Scene file reader: every key is checked for type and range, unknown keys are refused, and
// every file a scene names (images, meshes, presets, instance streams) must exist.
#include "scene_file.h"

#include <cmath>
#include <unordered_set>

#include "command_line_values.h"
#include "hostsim/regular_file.h"
#include "json_reader.h"
#include "record/constants.h"
#include "scene_limits.h"

namespace render {

namespace {

using tools::Diagnostics;
using tools::Json;
using tools::ObjectReader;

// As an upper limit this is positive infinity, so ranges that end in it are bounded from below
// only: colours, intensities and the unbounded surface factors.
constexpr double kHuge = HUGE_VAL;
// The smallest size or radius a shape may have (as before the tracer's limits were checked).
constexpr double kMinLength = 1e-9;
// The largest image has 16384 x 16384 = 268435456 pixels, which still fits a 32-bit int.
// Multiplied by kMaxSamples it is 2^40, which does not, so sample totals need a wider type.
constexpr int kMaxImageSide = 16384;
constexpr int kMaxSamples = 4096;
constexpr int kMaxDepth = 32;
// Negated for the lower end of frame ranges, so it has to stay a signed type.
constexpr long kMaxFrame = kMaxFrameNumber;
// Far above any scene written by hand or by a script (instance settings included).
constexpr std::size_t kMaxSceneBytes = std::size_t{64} << 20;

// Values that are either one vector (held for every frame) or keys {"frame", "value"}.
void readVectorTrack(ObjectReader &owner, std::string_view key, VectorTrack &track, double minimum,
                     double maximum, bool isScaling = false) {
    // When the key is absent the track keeps what it already holds, which is how a default
    // survives.
    const Json *value = owner.find(key);
    if (value == nullptr || !owner.valid()) return;
    Diagnostics &d = owner.diagnostics();
    const std::string pointer = owner.pointerOf(key);
    // A scaling must have an inverse the tracer can use: no zero, nothing tinier than it takes.
    auto checkNonZero = [&](const std::array<double, 3> &v, const std::string &where) {
        if (!isScaling) return;
        for (std::size_t i = 0; i < v.size() && !d.failed(); ++i) {
            // The two failures point at different places: [1, 0, 1] is reported at the vector
            // itself, while [1, 1e-7, 1] is reported at its component 1, since 1e-7 is below
            // kMinScaling. The absolute value is compared because negative scalings are allowed.
            if (v[i] == 0.0) {
                d.fail(where, "expected three non-zero numbers (a zero scaling has no inverse)");
            } else if (std::fabs(v[i]) < kMinScaling) {
                d.fail(tools::childPointer(where, i),
                       "expected a scaling of at least " + tools::numberText(kMinScaling) +
                           " in size, got " + tools::numberText(v[i]));
            }
        }
    };
    // The first element decides the form: [0, 1, 0] is read as one vector and [{"frame": 0, ...}]
    // as keys. The test for emptiness has to come before the access to element 0.
    if (value->is_array() && !value->empty() && !(*value)[0].is_object()) {
        std::array<double, 3> v{};
        if (tools::readNumbers(*value, pointer, d, v.data(), 3, minimum, maximum)) {
            checkNonZero(v, pointer);
            track = VectorTrack::constant(v);
        }
        return;
    }
    // Reached by anything that is not an array and also by an empty array, so a track read from
    // keys has at least one.
    if (!value->is_array() || value->empty()) {
        d.fail(pointer, "expected three numbers or an array of keys {\"frame\", \"value\"}");
        return;
    }
    // Keys are collected aside and replace the track only after the last one has passed, so a bad
    // key leaves the caller's track as it was.
    VectorTrack keys;
    for (std::size_t i = 0; i < value->size() && !d.failed(); ++i) {
        ObjectReader keyReader((*value)[i], tools::childPointer(pointer, i), d);
        VectorTrack::Key k;
        if (const Json *frame = keyReader.require("frame")) {
            tools::readNumber(*frame, keyReader.pointerOf("frame"), d, k.frame, -kMaxFrame,
                              kMaxFrame);
        }
        if (const Json *v = keyReader.require("value")) {
            if (tools::readNumbers(*v, keyReader.pointerOf("value"), d, k.value.data(), 3, minimum,
                                   maximum)) {
                checkNonZero(k.value, keyReader.pointerOf("value"));
            }
        }
        // A key that could not be read stops here, before its frame and value are compared with
        // the previous key's; they might still hold their initial values.
        if (!keyReader.finish()) return;
        // Frames must rise strictly: 0, 10, 10 is refused at its third key. Comparing with the
        // last accepted key is enough to keep the whole track sorted and free of duplicates.
        if (!keys.keys.empty() && k.frame <= keys.keys.back().frame) {
            d.fail(keyReader.pointerOf("frame"), "expected a frame after the previous key's");
            return;
        }
        // Between keys of opposite signs a scaling would pass through zero.
        for (std::size_t axis = 0; isScaling && !keys.keys.empty() && axis < 3; ++axis) {
            // checkNonZero refuses zeros, so a component that is not positive is negative. On one
            // axis 1 followed by -1 is refused, while -1 followed by -2 passes; the axes are
            // judged separately.
            if ((k.value[axis] > 0.0) != (keys.keys.back().value[axis] > 0.0)) {
                d.fail(tools::childPointer(keyReader.pointerOf("value"), axis),
                       "expected the sign of the previous key's scaling (between them it "
                       "would pass through zero)");
                return;
            }
        }
        keys.keys.push_back(k);
    }
    if (!d.failed()) track = keys;
}

// The buffer starts from the present colour, so writing it back changes nothing when no numbers
// were stored. Components may exceed 1 but may not be negative.
void readColor(ObjectReader &owner, std::string_view key, Vec3 &out) {
    double c[3] = {out.x, out.y, out.z};
    owner.numbers(key, c, 3, 0.0, kHuge);
    out = {c[0], c[1], c[2]};
}

// A point or a direction in the scene's space.
void readVector(ObjectReader &owner, std::string_view key, Vec3 &out) {
    // Seeded from the present value for the same reason as in readColor. The limit holds for each
    // component separately, so the length of the vector can be somewhat above kMaxDistance.
    double c[3] = {out.x, out.y, out.z};
    owner.numbers(key, c, 3, -kMaxDistance, kMaxDistance);
    out = {c[0], c[1], c[2]};
}

// A file the scene names, relative to the scene's folder; it must exist.
std::filesystem::path readFile(ObjectReader &owner, std::string_view key,
                               const std::filesystem::path &folder, const std::string &what,
                               bool mayBeMissing = false) {
    // Failure is reported through the diagnostics and not by the returned path: some failures
    // return an empty path, but a name that leads to a folder returns that path all the same.
    // Callers must look at the diagnostics before using the result.
    std::string name;
    const Json *value = owner.require(key);
    if (value == nullptr ||
        !tools::readString(*value, owner.pointerOf(key), owner.diagnostics(), name)) {
        return {};
    }
    // The system's calls end a name at a NUL: the file opened would not be the one named.
    if (name.find('\0') != std::string::npos) {
        owner.diagnostics().fail(owner.pointerOf(key),
                                 "expected a file name without NUL characters");
        return {};
    }
    // An absolute name replaces the folder when joined. Normalising works on the text alone:
    // folder /scenes/a with name ../img/x.png becomes /scenes/img/x.png, without looking at
    // symbolic links.
    const std::filesystem::path path = std::filesystem::absolute(folder / name).lexically_normal();
    std::error_code ec;
    // This overload reports trouble in ec instead of throwing. A status that cannot be obtained is
    // not that of a regular file, so the test below refuses it without reading ec. Symbolic links
    // are followed, so a link to a regular file is accepted.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    // Only absence is forgiven. A folder or a device under an image's name is still refused when
    // images may be missing.
    if (mayBeMissing && status.type() == std::filesystem::file_type::not_found) return path;
    if (!std::filesystem::is_regular_file(status)) {
        const char *found = std::filesystem::is_directory(status) ? "\" is a folder"
                            : std::filesystem::exists(status)     ? "\" is not a regular file"
                                                                  : "\" not found";
        owner.diagnostics().fail(owner.pointerOf(key), "expected an existing " + what +
                                                           " file, \"" + path.string() + found);
    }
    return path;
}

// Both ends and the rate are optional and keep the scene's defaults when left out.
void readFrames(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("frames");
    if (value == nullptr) return;
    ObjectReader r(*value, top.pointerOf("frames"), top.diagnostics());
    r.integer("first", scene.frames.first, -kMaxFrame, kMaxFrame);
    r.integer("last", scene.frames.last, -kMaxFrame, kMaxFrame);
    r.number("rate", scene.frames.rate, 1e-3, 1e4);
    // The ends are compared after both have been read, so a file that gives just one is checked
    // against the default of the other. Equal ends pass and mean a single frame.
    if (r.finish() && scene.frames.last < scene.frames.first) {
        r.diagnostics().fail(r.pointerOf("last"), "expected a last frame not before the first (" +
                                                      std::to_string(scene.frames.first) +
                                                      "), got " +
                                                      std::to_string(scene.frames.last));
    }
}

void readImageSettings(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("image");
    if (value == nullptr) return;
    ObjectReader r(*value, top.pointerOf("image"), top.diagnostics());
    r.integer("width", scene.image.width, 1, kMaxImageSide);
    r.integer("height", scene.image.height, 1, kMaxImageSide);
    r.integer("samples", scene.image.samples, 1, kMaxSamples);
    // Unlike the other image settings, depth may be 0.
    r.integer("depth", scene.image.maxDepth, 0, kMaxDepth);
    r.finish();
}

// Bytes as a whole number, or a size with a unit ("4G").
void readMemoryBudget(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("memoryBudget");
    if (value == nullptr || !top.valid()) return;
    std::uint64_t bytes = 0;
    if (value->is_string()) {
        // An empty problem means the text was understood; otherwise it is the message to show.
        const std::string problem = parseByteSize(value->get<std::string>(), bytes);
        if (!problem.empty()) top.diagnostics().fail(top.pointerOf("memoryBudget"), problem);
    } else {
        // The reader works on a signed long. A number it accepts is at least 1, so the conversion
        // to unsigned below cannot wrap.
        long whole = 0;
        if (tools::readInteger(*value, top.pointerOf("memoryBudget"), top.diagnostics(), whole, 1,
                               static_cast<long>(kMaxMemoryBudget))) {
            bytes = static_cast<std::uint64_t>(whole);
        }
    }
    // After a failure bytes may still be 0, so the scene keeps its default. The diagnostics are
    // shared with the readers that ran before, so an earlier failure blocks the assignment too.
    if (!top.diagnostics().failed()) scene.memoryBudget = bytes;
}

void readCamera(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("camera");
    if (value == nullptr) return;
    ObjectReader r(*value, top.pointerOf("camera"), top.diagnostics());
    readVectorTrack(r, "position", scene.camera.motion.position, -kMaxDistance, kMaxDistance);
    readVectorTrack(r, "rotation", scene.camera.motion.rotation, -kMaxRotationDegrees,
                    kMaxRotationDegrees);
    // Presence is recorded in a flag because no value of the target could show it: the origin is a
    // legitimate point to look at.
    if (r.find("target") != nullptr) {
        scene.camera.hasTarget = true;
        readVector(r, "target", scene.camera.target);
    }
    // The range stays clear of 0 and 180 degrees, where a perspective view would have no width or
    // an infinite one.
    r.number("fov", scene.camera.fovDegrees, 1.0, 179.0);
    r.finish();
}

// The four colours are independent; one that is left out keeps its default.
void readEnvironment(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("environment");
    if (value == nullptr) return;
    ObjectReader r(*value, top.pointerOf("environment"), top.diagnostics());
    readColor(r, "zenith", scene.environment.zenith);
    readColor(r, "horizon", scene.environment.horizon);
    readColor(r, "nadir", scene.environment.nadir);
    readColor(r, "ambient", scene.environment.ambient);
    r.finish();
}

void readLights(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("lights");
    if (value == nullptr || !top.valid()) return;
    Diagnostics &d = top.diagnostics();
    if (!value->is_array()) {
        d.fail(top.pointerOf("lights"), "expected an array of lights");
        return;
    }
    for (std::size_t i = 0; i < value->size() && !d.failed(); ++i) {
        ObjectReader r((*value)[i], tools::childPointer(top.pointerOf("lights"), i), d);
        Light light;
        // A light without a type is a distant one. The number is an index into the list of
        // choices, so the order of that list and the test that sets light.type must change
        // together.
        int type = 0;
        if (const Json *t = r.find("type")) {
            tools::readChoice(*t, r.pointerOf("type"), d, {"distant", "point"}, type);
        }
        light.type = type == 0 ? LightType::Distant : LightType::Point;
        // Just the key that suits the type is read. A "position" on a distant light is therefore
        // left over and refused by finish() as an unknown key.
        if (light.type == LightType::Distant) {
            readVector(r, "direction", light.direction);
            // The length is tested before normalising because a zero vector has no direction. The
            // default direction goes through the same steps when the key is absent; (0, -2, 0)
            // becomes (0, -1, 0).
            if (!d.failed() && length(light.direction) == 0.0) {
                d.fail(r.pointerOf("direction"), "expected a non-zero direction");
            }
            light.direction = normalize(light.direction);
        } else {
            readVector(r, "position", light.position);
        }
        readColor(r, "color", light.color);
        r.number("intensity", light.intensity, 0.0, kHuge);
        r.boolean("shadows", light.shadows);
        // Lights are stored in the order of the file, and one that failed a check is not stored.
        if (r.finish()) scene.lights.push_back(light);
    }
}

void readImages(ObjectReader &top, Scene &scene, const std::filesystem::path &folder,
                SceneImageFiles files) {
    const Json *value = top.find("images");
    if (value == nullptr) return;
    ObjectReader r(*value, top.pointerOf("images"), top.diagnostics());
    // The loop below walks the members of the value, so it must be known to be usable first.
    if (!r.valid()) return;
    // The keys here are names chosen by the scene's author, not a fixed set. Reading them through
    // r, and not directly from the value, makes them known to it, so that finish() does not refuse
    // them.
    for (const auto &[name, path] : value->items()) {
        SceneImage image;
        image.name = name;
        image.path = readFile(r, name, folder, "image", files == SceneImageFiles::mayBeMissing);
        // Must come before the text is taken below: get<std::string>() throws when the value is
        // not a string, and readFile has reported that case by now.
        if (!r.valid()) return;
        // The name as it stands in the file is kept beside the resolved absolute path.
        image.written = path.get<std::string>();
        scene.images.push_back(image);
    }
    r.finish();
}

void readChromavale(ObjectReader &top, Scene &scene) {
    const Json *value = top.find("chromavale");
    if (value == nullptr || !top.valid()) return;
    Diagnostics &d = top.diagnostics();
    const std::string pointer = top.pointerOf("chromavale");
    // An empty array is refused; a scene without such keys leaves "chromavale" out.
    if (!value->is_array() || value->empty()) {
        d.fail(pointer, "expected an array of keys {\"frame\", \"values\"}");
        return;
    }
    for (std::size_t i = 0; i < value->size() && !d.failed(); ++i) {
        ObjectReader r((*value)[i], tools::childPointer(pointer, i), d);
        Track<6>::Key key;
        if (const Json *f = r.require("frame")) {
            tools::readNumber(*f, r.pointerOf("frame"), d, key.frame, -kMaxFrame, kMaxFrame);
        }
        if (const Json *v = r.require("values")) {
            // The limits are those of a signed 32-bit integer, though the values are held as
            // floating point numbers.
            tools::readNumbers(*v, r.pointerOf("values"), d, key.value.data(), 6, -2147483648.0,
                               2147483647.0);
        }
        if (!r.finish()) return;
        // The same strict order as in readVectorTrack. Keys go straight into the scene here, which
        // works because parseScene starts from an empty one: the first key has no predecessor.
        if (!scene.chromavale.keys.empty() && key.frame <= scene.chromavale.keys.back().frame) {
            d.fail(r.pointerOf("frame"), "expected a frame after the previous key's");
            return;
        }
        scene.chromavale.keys.push_back(key);
    }
}

// The factors without an upper limit are luminosity, diffuse and specular; the last three are
// fractions from 0 to 1. A missing key keeps the surface's default.
void readSurface(ObjectReader &object, BaseSurface &surface) {
    const Json *value = object.find("surface");
    if (value == nullptr) return;
    ObjectReader r(*value, object.pointerOf("surface"), object.diagnostics());
    readColor(r, "color", surface.color);
    r.number("luminosity", surface.luminosity, 0.0, kHuge);
    r.number("diffuse", surface.diffuse, 0.0, kHuge);
    r.number("specular", surface.specular, 0.0, kHuge);
    r.number("glossiness", surface.glossiness, 0.0, 1.0);
    r.number("reflectivity", surface.reflectivity, 0.0, 1.0);
    r.number("transparency", surface.transparency, 0.0, 1.0);
    r.finish();
}

void readInstances(ObjectReader &object, SceneObject &out, const std::filesystem::path &folder) {
    const Json *value = object.find("velluto");
    if (value == nullptr || !object.valid()) return;
    Diagnostics &d = object.diagnostics();
    const std::string pointer = object.pointerOf("velluto");
    if (!value->is_array()) {
        d.fail(pointer,
               "expected an array of instances ({\"preset\"}, {\"stream\"} or "
               "{\"settings\"})");
        return;
    }
    for (std::size_t i = 0; i < value->size() && !d.failed(); ++i) {
        ObjectReader r((*value)[i], tools::childPointer(pointer, i), d);
        if (!r.valid()) return;
        InstanceSource source;
        source.place = r.pointer();
        // Adds up how many of the three keys are present: {} gives 0 and a preset together with
        // settings gives 2, and both are refused. Past this test exactly one is there, so the last
        // branch below needs no test of its own.
        const int given = static_cast<int>((*value)[i].contains("preset")) +
                          static_cast<int>((*value)[i].contains("stream")) +
                          static_cast<int>((*value)[i].contains("settings"));
        if (given != 1) {
            d.fail(r.pointer(),
                   "expected exactly one of the keys \"preset\", \"stream\", "
                   "\"settings\"");
            return;
        }
        if ((*value)[i].contains("preset")) {
            source.kind = InstanceSource::Kind::Preset;
            source.file = readFile(r, "preset", folder, "preset");
        } else if ((*value)[i].contains("stream")) {
            source.kind = InstanceSource::Kind::Stream;
            source.file = readFile(r, "stream", folder, "instance stream");
        } else {
            source.kind = InstanceSource::Kind::Settings;
            // The pointer cannot be null: exactly one key is present and it is neither of the
            // other two. What the settings contain is not checked here.
            source.settings = *r.find("settings");
            // Moves the place from the array entry to the settings inside it, so that it names the
            // object the settings were taken from.
            source.place = r.pointerOf("settings");
        }
        if (r.finish()) out.instances.push_back(std::move(source));
    }
}

void readObject(const Json &value, const std::string &pointer, Diagnostics &d,
                const std::filesystem::path &folder, std::unordered_set<std::string> &names,
                Scene &scene) {
    // The shape is read before its dimensions because it decides which keys are asked for. A key
    // that belongs to another shape, such as "radius" on a box, is left unread and refused by
    // finish() at the end.
    ObjectReader r(value, pointer, d);
    SceneObject object;
    if (const Json *name = r.require("name")) {
        // Reference objects are found by name through a record field of this size.
        if (tools::readFieldText(*name, r.pointerOf("name"), d, object.name, 1,
                                 velluto::kObjectNameSize - 1)) {
            // Names are looked up, not compared with every earlier object's: scenes may hold
            // tens of thousands of objects.
            if (!names.insert(object.name).second) {
                d.fail(r.pointerOf("name"),
                       "expected a name no other object has, \"" + object.name + "\" is taken");
            }
        }
    }
    int shape = 0;
    if (const Json *s = r.require("shape")) {
        // The result is an index into this list, cast to ShapeType below, so the list must keep
        // the order of the enumerators.
        tools::readChoice(*s, r.pointerOf("shape"), d,
                          {"sphere", "box", "plane", "cylinder", "mesh"}, shape);
    }
    object.shape = static_cast<ShapeType>(shape);
    if (object.shape == ShapeType::Sphere) {
        r.number("radius", object.radius, kMinLength, kMaxDistance);
    }
    if (object.shape == ShapeType::Box || object.shape == ShapeType::Plane) {
        double size[3] = {object.size.x, object.size.y, object.size.z};
        // A plane is 10 by 10 unless the file says otherwise; the y component keeps the object's
        // default.
        if (object.shape == ShapeType::Plane) size[0] = size[2] = 10.0;
        if (object.shape == ShapeType::Box) {
            r.numbers("size", size, 3, kMinLength, kMaxDistance);
        } else {
            // A plane's two numbers are its extents along x and z: [4, 6] sets size.x to 4 and
            // size.z to 6.
            double planeSize[2] = {size[0], size[2]};
            r.numbers("size", planeSize, 2, kMinLength, kMaxDistance);
            size[0] = planeSize[0], size[2] = planeSize[1];
        }
        object.size = {size[0], size[1], size[2]};
    }
    if (object.shape == ShapeType::Cylinder) {
        // Set before the key is read, so that a cylinder without a radius gets 0.5 and not the
        // default a sphere would keep.
        object.radius = 0.5;
        r.number("radius", object.radius, kMinLength, kMaxDistance);
        r.number("height", object.height, kMinLength, kMaxDistance);
    }
    if (object.shape == ShapeType::Mesh) object.mesh = readFile(r, "file", folder, "OBJ mesh");
    readVectorTrack(r, "position", object.motion.position, -kMaxDistance, kMaxDistance);
    readVectorTrack(r, "rotation", object.motion.rotation, -kMaxRotationDegrees,
                    kMaxRotationDegrees);
    // Negative factors are within the range, which allows mirroring. The last argument turns on
    // the checks for zero, tiny and sign-changing values that positions and rotations do not need.
    readVectorTrack(r, "scaling", object.motion.scaling, -kMaxScaling, kMaxScaling, true);
    readSurface(r, object.surface);
    readInstances(r, object, folder);
    // Has to come after the last key is read, and before the object is moved from. A failure in
    // the surface or the instances also keeps the object out of the scene.
    if (r.finish()) scene.objects.push_back(std::move(object));
}

void readObjects(ObjectReader &top, Scene &scene, const std::filesystem::path &folder) {
    const Json *value = top.find("objects");
    if (value == nullptr || !top.valid()) return;
    if (!value->is_array()) {
        top.diagnostics().fail(top.pointerOf("objects"), "expected an array of objects");
        return;
    }
    // Lives as long as the loop, so a name is compared with those of the objects before it; of two
    // equal names the later one is reported.
    std::unordered_set<std::string> names;
    for (std::size_t i = 0; i < value->size() && !top.diagnostics().failed(); ++i) {
        readObject((*value)[i], tools::childPointer(top.pointerOf("objects"), i), top.diagnostics(),
                   folder, names, scene);
    }
}

}  // namespace

bool parseScene(const std::string &text, const std::filesystem::path &file, Scene &scene,
                std::string &error, SceneImageFiles images) {
    // Shared by the parser and the readers, which stop or skip work once it holds a failure. It
    // alone decides the result at the end.
    Diagnostics d;
    const std::optional<Json> document = tools::parseJson(text, d);
    if (document) {
        // Made absolute first because the parent of a bare name such as "a.json" is empty; this
        // way it is the current folder.
        const std::filesystem::path folder = std::filesystem::absolute(file).parent_path();
        // Restores the defaults that absent keys rely on and empties the lists the readers append
        // to, so that a scene object can be used again. A syntax error leaves the caller's scene
        // untouched, but a later failure leaves it partly filled, so it must not be used when the
        // answer is false.
        scene = Scene{};
        scene.file = file;
        tools::readGuarded(d, "", [&] {
            ObjectReader top(*document, "", d);
            readFrames(top, scene);
            readImageSettings(top, scene);
            readCamera(top, scene);
            readEnvironment(top, scene);
            readLights(top, scene);
            readImages(top, scene, folder, images);
            readChromavale(top, scene);
            readObjects(top, scene, folder);
            readMemoryBudget(top, scene);
            // Goes last: a key counts as unknown when no reader has asked for it, so a new reader
            // must be called before this.
            return top.finish();
        });
    }
    if (d.failed()) {
        error = file.string() + ": " + d.message();
        return false;
    }
    return true;
}

bool loadScene(const std::filesystem::path &file, Scene &scene, std::string &error,
               SceneImageFiles images) {
    // A pipe or a device under the scene's name is refused before anything waits on it.
    std::string text;
    // Reads at most kMaxSceneBytes, 64 MiB, and returns an empty text on success.
    const std::string problem = hostsim::readRegularFile(file, kMaxSceneBytes, text);
    if (!problem.empty()) {
        // Two problems are recognised by their exact words to give a clearer message. If those
        // words change in readRegularFile, the message falls back to the general form, which needs
        // the problem to read on after "the scene file".
        error = file.string() + ": " +
                (problem == "is a folder, not a file" ? "is a folder, not a scene file"
                 : problem == "not found"             ? "cannot open the scene file (not found)"
                                                      : "the scene file " + problem);
        return false;
    }
    // The path is passed along for resolving relative names and for the start of error messages;
    // the file is not opened again.
    return parseScene(text, file, scene, error, images);
}

}  // namespace render
