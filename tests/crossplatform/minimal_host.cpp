// The driver's host services. Handles are addresses of the host's own records.
#include "minimal_host.h"

#include <cmath>
#include <cstring>
#include <map>
#include <set>

#include "host/directory_info.h"
#include "host/global_memory.h"
#include "host/image_list.h"
#include "host/item_info.h"
#include "host/object_info.h"

namespace crossplatform {

namespace {

// An envelope of this host: the record the plug-in sees first, then the service's data.
struct HostEnvelope {
    // Must stay the first member: envelopeCreate hands out the address of this header, and
    // envelopeOf casts that address back to the whole record.
    host::Envelope header;
    // The functions here read this count and keyCount, while the header carries its own copy for
    // the plug-in. envelopeLoad sets both pairs, and code that changes one pair must change the
    // other.
    int valueCount;
    int keyCount;
    EnvelopeKeyValues keys[kMaxEnvelopeKeys];
};

// Everything the callbacks can reach. Images and objects sit behind unique_ptr because their
// addresses serve as handles, and these must stay put when a vector grows.
struct HostState {
    std::vector<std::unique_ptr<SyntheticImage>> images;
    std::vector<std::unique_ptr<SceneObject>> objects;
    std::map<std::string, std::unique_ptr<std::int32_t[]>> blocks;
    // Envelopes belong to the scene, as in the renderer: those the plug-in leaves go with it.
    std::set<HostEnvelope *> envelopes;
    ~HostState() {
        for (HostEnvelope *envelope : envelopes) delete envelope;
    }
};

// The service callbacks receive no context argument, so they find the host through this pointer.
// It is set only while a MinimalHost lives, which allows one host at a time.
HostState *state = nullptr;

// ---- images ----

SyntheticImage *imageOf(host::ImageHandle handle) {
    return reinterpret_cast<SyntheticImage *>(handle);
}

host::ImageHandle handleOf(SyntheticImage *image) {
    return reinterpret_cast<host::ImageHandle>(image);
}

// Rounds down rather than toward zero, so patterns repeat evenly across the origin: -0.25 gives
// 0.75, not -0.25.
double fraction(double x) {
    return x - std::floor(x);
}

// A position the pattern can use: far or undefined positions fall back to the origin.
double tame(double x) {
    // The comparison is false for NaN, which therefore also becomes 0. The bound keeps the sums
    // that wrapByte converts to an integer far inside the range of long long.
    return std::fabs(x) < 1.0e9 ? x : 0.0;
}

// The remainder keeps the sign of its operand, so negative results move up by 256: -7 becomes 249.
int wrapByte(double n) {
    const long long k = static_cast<long long>(n) % 256;
    return static_cast<int>(k < 0 ? k + 256 : k);
}

// The colour at pixel position (x, y), filtered over `width`; `blend` off samples the pixel's
// centre, as a nearest-pixel lookup would.
void colorAt(const SyntheticImage &image, double x, double y, double width, int blend,
             double rgb[3]) {
    rgb[0] = rgb[1] = rgb[2] = 0.0;
    x = tame(x);
    y = tame(y);
    width = tame(width);
    if (blend == 0) {
        x = std::floor(x) + 0.5;
        y = std::floor(y) + 0.5;
    }
    // A wider filter shifts the pattern a little, so that the width shows in the results.
    x += width * 0.125;
    // Held as doubles so that the divisions below are not integer divisions.
    const double w = image.width;
    const double h = image.height;
    switch (image.pattern) {
        case Pattern::Gradient:
            rgb[0] = fraction(x / w);
            rgb[1] = fraction(y / h);
            rgb[2] = fraction((x + y) / (w + h) + 0.25);
            break;
        case Pattern::Bytes:
        case Pattern::HalfBytes: {
            // One integer per pixel drives all three channels. Pixel (2, 1) gives n = 27, hence
            // red 27, green 27 * 3 + 17 = 98, and blue 27 * 11 + 101 = 398, which wraps to 142,
            // each over 255.
            const double n = std::floor(x) * 7.0 + std::floor(y) * 13.0;
            const double half = image.pattern == Pattern::HalfBytes ? 0.5 : 0.0;
            rgb[0] = (wrapByte(n) + half) / 255.0;
            rgb[1] = (wrapByte(n * 3.0 + 17.0) + half) / 255.0;
            rgb[2] = (wrapByte(n * 11.0 + 101.0) + half) / 255.0;
            // Byte 255 plus the half step would give 255.5 / 255, just above full intensity, so it
            // is cut back to 1.
            if (half != 0.0) {
                for (int k = 0; k < 3; ++k) {
                    if (rgb[k] > 1.0) rgb[k] = 1.0;
                }
            }
            break;
        }
        case Pattern::Bands: {
            // Four vertical bands across the width. At x = 5 in an image 8 wide, 0.625 * 4 = 2.5
            // falls in band 2, so red and green are both 0.5. Blue steps through 0, 0.5 and 1 down
            // the height.
            const double band = std::floor(fraction(x / w) * 4.0);
            rgb[0] = band * 0.25;
            rgb[1] = 1.0 - band * 0.25;
            rgb[2] = std::floor(fraction(y / h) * 3.0) * 0.5;
            break;
        }
    }
}

double lumaOf(const double rgb[3]) {
    const double luma = rgb[0] * 0.299 + rgb[1] * 0.587 + rgb[2] * 0.114;
    return luma > 1.0 ? 1.0 : luma;
}

host::ImageHandle imageFirst() {
    return state->images.empty() ? nullptr : handleOf(state->images.front().get());
}

// Finds the handle by linear search and answers its successor in the order the images were added.
// The last image and an unknown handle both end the walk with null.
host::ImageHandle imageNext(host::ImageHandle image) {
    for (std::size_t k = 0; k + 1 < state->images.size(); ++k) {
        if (handleOf(state->images[k].get()) == image) return handleOf(state->images[k + 1].get());
    }
    return nullptr;
}

// Only the images the driver made exist; other files cannot be loaded.
host::ImageHandle imageLoad(const char *) {
    return nullptr;
}

// The text belongs to the image record, so the pointer stays good until the host is destroyed.
const char *imageName(host::ImageHandle image) {
    return image == nullptr ? "" : imageOf(image)->name.c_str();
}

const char *imageFileName(host::ImageHandle image, int) {
    return image == nullptr ? "" : imageOf(image)->fileName.c_str();
}

// Nothing to prepare, since colorAt computes each colour on request and keeps no pixels.
void imagePrepare(host::ImageHandle) {}

void imageSize(host::ImageHandle image, int *width, int *height) {
    *width = image == nullptr ? 0 : imageOf(image)->width;
    *height = image == nullptr ? 0 : imageOf(image)->height;
}

void imagePixelRgb(host::ImageHandle image, int column, int row, unsigned char rgb[3]) {
    double c[3];
    // With blending off the sample moves to the pixel's centre, then the width of 1 shifts it by
    // 0.125. Column 3 is read at 3.625, still inside the same pixel.
    colorAt(*imageOf(image), column, row, 1.0, 0, c);
    // The cast truncates, so a HalfBytes value of about 10.5 / 255 is delivered as byte 10.
    for (int k = 0; k < 3; ++k) rgb[k] = static_cast<unsigned char>(c[k] * 255.0);
}

int imagePixelLuma(host::ImageHandle image, int column, int row) {
    double c[3];
    colorAt(*imageOf(image), column, row, 1.0, 0, c);
    return static_cast<int>(lumaOf(c) * 255.0);
}

double imageSpotLuma(host::ImageHandle image, double x, double y, double width, int blend) {
    double c[3];
    colorAt(*imageOf(image), x, y, width, blend, c);
    return lumaOf(c);
}

void imageSpotRgb(host::ImageHandle image, double x, double y, double width, int blend,
                  double rgb[3]) {
    colorAt(*imageOf(image), x, y, width, blend, rgb);
}

const host::ImageListService imageList = {
    imageFirst,   imageNext, imageLoad,      imageName,     imageFileName, nullptr,
    imagePrepare, imageSize, imagePixelLuma, imagePixelRgb, imageSpotLuma, imageSpotRgb,
};

// ---- scene ----

SceneObject *objectOf(host::ItemHandle item) {
    return reinterpret_cast<SceneObject *>(item);
}

host::ItemHandle itemOf(SceneObject *object) {
    return reinterpret_cast<host::ItemHandle>(object);
}

// Objects are the one item type in this scene, so a request for another type gets null, as an
// empty scene does. The second argument plays no part.
host::ItemHandle itemFirst(int itemType, host::ItemHandle) {
    if (itemType != host::kItemTypeObject || state->objects.empty()) return nullptr;
    return itemOf(state->objects.front().get());
}

host::ItemHandle itemNext(host::ItemHandle item) {
    for (std::size_t k = 0; k + 1 < state->objects.size(); ++k) {
        if (itemOf(state->objects[k].get()) == item) return itemOf(state->objects[k + 1].get());
    }
    return nullptr;
}

const char *itemName(host::ItemHandle item) {
    return item == nullptr ? "" : objectOf(item)->name.c_str();
}

// Rotation and scaling have their own codes, and every other code answers the position. A base of
// 1 with a rate of 0.5 gives 2 at time 2.
void itemParameter(host::ItemHandle item, int code, double time, double out[3]) {
    const SceneObject &object = *objectOf(item);
    const double *base = object.position;
    const double *rate = object.positionRate;
    if (code == host::kParameterRotation) {
        base = object.rotation;
        rate = object.rotationRate;
    } else if (code == host::kParameterScaling) {
        base = object.scaling;
        rate = object.scalingRate;
    }
    for (int k = 0; k < 3; ++k) out[k] = base[k] + rate[k] * time;
}

// The entries are positional and must follow the order of the service struct. Null marks the
// functions this host does not provide.
const host::ItemInfoService itemInfo = {
    itemFirst, itemNext, nullptr, nullptr,  nullptr,
    nullptr,   nullptr,  nullptr, itemName, itemParameter,
};

// All entries are zero. The table exists so that lookup can answer this service name with a
// non-null pointer.
const host::ObjectInfoService objectInfo = {};

// ---- envelopes ----

HostEnvelope *envelopeOf(host::EnvelopeHandle handle) {
    return reinterpret_cast<HostEnvelope *>(handle);
}

host::EnvelopeHandle envelopeCreate(int *errorCode) {
    if (errorCode != nullptr) *errorCode = 0;
    auto *envelope = new HostEnvelope{};
    // A new envelope has one value and no keys, so it evaluates to 0 until data is loaded or
    // copied into it.
    envelope->valueCount = 1;
    envelope->header.valueCount = 1;
    state->envelopes.insert(envelope);
    return &envelope->header;
}

void envelopeDestroy(host::EnvelopeHandle envelope) {
    if (envelope == nullptr) return;
    // Only a handle still in the set is deleted. envelopeOf merely casts, so a handle destroyed
    // earlier is ignored without its memory being touched.
    if (state->envelopes.erase(envelopeOf(envelope)) != 0) delete envelopeOf(envelope);
}

void envelopeCopy(host::EnvelopeHandle from, host::EnvelopeHandle to) {
    // The keys live in a fixed array inside the record, so the assignment copies them all and the
    // two envelopes share no key storage.
    if (from != nullptr && to != nullptr) *envelopeOf(to) = *envelopeOf(from);
}

// Linear between keys, constant before the first and after the last.
void envelopeEvaluate(host::EnvelopeHandle handle, double time, double *values) {
    // Writes one double for each value of the envelope, so the caller's array must have room for
    // valueCount of them.
    const HostEnvelope &envelope = *envelopeOf(handle);
    for (int v = 0; v < envelope.valueCount; ++v) {
        double value = 0.0;
        if (envelope.keyCount > 0) {
            const EnvelopeKeyValues &first = envelope.keys[0];
            const EnvelopeKeyValues &last = envelope.keys[envelope.keyCount - 1];
            if (time <= first.time) {
                value = first.values[v];
            } else if (time >= last.time) {
                value = last.values[v];
            } else {
                // The search needs no bound because the last key is known to lie after `time`. It
                // relies on keys stored in ascending time order.
                int k = 0;
                while (envelope.keys[k + 1].time < time) ++k;
                const EnvelopeKeyValues &a = envelope.keys[k];
                const EnvelopeKeyValues &b = envelope.keys[k + 1];
                // With keys of 1.0 at time 0 and 3.0 at time 2, time 0.5 gives 1 + 2 * 0.25 = 1.5.
                // The divisor is not zero, because a.time < time <= b.time.
                value = a.values[v] +
                        (b.values[v] - a.values[v]) * ((time - a.time) / (b.time - a.time));
            }
        }
        values[v] = value;
    }
}

// There is no user to edit anything, so every request reports a cancelled edit.
int envelopeEdit(host::EnvelopeHandle, const host::EnvelopeDescriptor *) {
    return host::kEditCancelled;
}

// A short read counts as failure, so truncated data is not taken for a complete value.
bool readAll(const host::LoadState *io, void *bytes, int length) {
    return io->read(io->context, static_cast<char *>(bytes), length) == length;
}

// Format: int32 value count, int32 key count, then per key its time and values (doubles).
int envelopeLoad(host::EnvelopeHandle handle, const host::LoadState *io) {
    HostEnvelope &envelope = *envelopeOf(handle);
    std::int32_t counts[2] = {};
    if (!readAll(io, counts, sizeof counts)) return 0;
    // The counts come from the stream and bound the writes into the fixed arrays below, so they
    // are checked before anything in the envelope changes.
    if (counts[0] < 1 || counts[0] > host::kMaxEnvelopeValues || counts[1] < 0 ||
        counts[1] > kMaxEnvelopeKeys) {
        return 0;
    }
    envelope.valueCount = counts[0];
    envelope.keyCount = counts[1];
    envelope.header.valueCount = counts[0];
    envelope.header.keyCount = counts[1];
    for (int k = 0; k < envelope.keyCount; ++k) {
        EnvelopeKeyValues &key = envelope.keys[k];
        if (!readAll(io, &key.time, sizeof key.time)) return 0;
        if (!readAll(io, key.values, envelope.valueCount * static_cast<int>(sizeof(double)))) {
            return 0;
        }
    }
    return 1;
}

// Uses the same writer as appendEnvelopeData's other callers, so saved bytes match what
// envelopeLoad expects. Two keys of one value take 8 + 2 * 16 = 40 bytes, sent in a single write.
void envelopeSave(host::EnvelopeHandle handle, const host::SaveState *io) {
    const HostEnvelope &envelope = *envelopeOf(handle);
    EnvelopeData data;
    data.valueCount = envelope.valueCount;
    data.keys.assign(envelope.keys, envelope.keys + envelope.keyCount);
    std::vector<char> bytes;
    appendEnvelopeData(bytes, data);
    io->write(io->context, bytes.data(), static_cast<int>(bytes.size()));
}

// Takes ownership of the key and releases it, so it must come from new and the caller must not use
// it afterwards. The envelope's stored keys do not change.
void envelopeAddKey(host::EnvelopeHandle, host::EnvelopeKey *key) {
    delete key;
}

const host::EnvelopeService envelopes = {
    nullptr,          envelopeCreate, envelopeDestroy, envelopeCopy, nullptr, nullptr,
    envelopeEvaluate, envelopeEdit,   envelopeLoad,    envelopeSave, nullptr, envelopeAddKey,
};

// ---- memory and directories ----

void *memoryFind(const char *name) {
    const auto found = state->blocks.find(name);
    return found == state->blocks.end() ? nullptr : found->second.get();
}

// Creating a name again replaces its block and frees the old one, so earlier pointers to it become
// invalid.
void *memoryCreate(const char *name, int size) {
    if (size < 0) return nullptr;
    auto &block = state->blocks[name];
    // Rounds up to whole 32-bit words: 5 bytes take 2 words. A size of 0 still gets one word, and
    // the trailing parentheses zero the block.
    const std::size_t words = (static_cast<std::size_t>(size) + 3) / 4;
    block.reset(new std::int32_t[words == 0 ? 1 : words]());
    return block.get();
}

const host::GlobalMemoryService memory = {nullptr, nullptr,    nullptr,
                                          nullptr, memoryFind, memoryCreate};

const char *directoryInfo(const char *kind) {
    return kind != nullptr && std::strcmp(kind, host::kImagesDirectory) == 0 ? "images" : nullptr;
}

// lookup must answer a plain void pointer, so the const is cast away here. The tables are const
// objects, and whoever receives one must not write to it.
template <typename Record>
void *asService(const Record &record) {
    return const_cast<Record *>(&record);
}

}  // namespace

// Values are copied as they lie in memory, in native byte order and without padding between
// fields.
void appendEnvelopeData(std::vector<char> &stream, const EnvelopeData &data) {
    const auto append = [&stream](const void *bytes, std::size_t length) {
        const char *p = static_cast<const char *>(bytes);
        stream.insert(stream.end(), p, p + length);
    };
    const std::int32_t counts[2] = {data.valueCount, static_cast<std::int32_t>(data.keys.size())};
    append(counts, sizeof counts);
    for (const EnvelopeKeyValues &key : data.keys) {
        append(&key.time, sizeof key.time);
        // Only the values in use are written, not the whole array. envelopeLoad reads the same
        // number back.
        append(key.values, data.valueCount * sizeof(double));
    }
}

// The state keeps a pointer to this reader, which must stay alive and in place while the state is
// used.
host::LoadState StreamReader::loadState(int mode) {
    return {mode, this, &StreamReader::read};
}

int StreamReader::read(void *context, char *bytes, int length) {
    auto *reader = static_cast<StreamReader *>(context);
    if (length <= 0) return 0;
    std::size_t count = static_cast<std::size_t>(length);
    // Near the end the read is cut to what is left: a request for 8 bytes with 3 remaining
    // delivers 3 and returns 3, which lets the caller notice.
    if (count > reader->remaining()) count = reader->remaining();
    std::memcpy(bytes, reader->bytes_.data() + reader->position_, count);
    reader->position_ += count;
    return static_cast<int>(count);
}

MinimalHost::MinimalHost() {
    state = new HostState;
}

MinimalHost::~MinimalHost() {
    delete state;
    // Cleared so that a lookup made after the host is gone answers null.
    state = nullptr;
}

void *MinimalHost::lookup(const char *serviceName, int) {
    if (state == nullptr || serviceName == nullptr) return nullptr;
    const std::string name = serviceName;
    if (name == host::kImageListName) return asService(imageList);
    if (name == host::kGlobalMemoryName) return asService(memory);
    // This service is a bare function rather than a table, so the function's own address is the
    // answer.
    if (name == host::kDirectoryInfoName) return reinterpret_cast<void *>(&directoryInfo);
    if (name == host::kItemInfoName) return asService(itemInfo);
    if (name == host::kObjectInfoName) return asService(objectInfo);
    if (name == host::kEnvelopeHandlerName) return asService(envelopes);
    return nullptr;
}

// Stores a copy, whose address becomes the handle. The order of these calls is the order in which
// imageFirst and imageNext walk the list.
void MinimalHost::addImage(const SyntheticImage &image) {
    state->images.push_back(std::make_unique<SyntheticImage>(image));
}

void MinimalHost::addObject(const SceneObject &object) {
    state->objects.push_back(std::make_unique<SceneObject>(object));
}

// Goes through memoryCreate, so publishing a name again replaces the earlier block, and memoryFind
// sees the contents at once.
void MinimalHost::publishBlock(const char *name, const std::vector<std::int32_t> &words) {
    auto *block =
        static_cast<std::int32_t *>(memoryCreate(name, static_cast<int>(words.size() * 4)));
    for (std::size_t k = 0; k < words.size(); ++k) block[k] = words[k];
}

// Counts the envelopes still registered. Those left when the host is destroyed are freed by
// HostState.
int MinimalHost::liveEnvelopes() const {
    return static_cast<int>(state->envelopes.size());
}

}  // namespace crossplatform
