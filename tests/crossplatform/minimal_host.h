// The driver's own host: synthetic images, a scene of moving objects, piecewise-linear
// envelopes, named memory blocks and memory I/O states, answering the global lookup. Every
// value it hands the plug-in is computed with exact operations (floor, +, -, *, /), so the
// same inputs reach the module on every platform.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/envelope.h"
#include "host/handles.h"
#include "host/io_state.h"

namespace crossplatform {

// How an image's pixels follow from the position.
enum class Pattern : int {
    Gradient,   // smooth ramps across the image
    Bytes,      // whole multiples of 1/255, the values the byte tables are built on
    HalfBytes,  // halfway between two multiples of 1/255
    Bands,      // a few flat bands with hard steps
};

struct SyntheticImage {
    std::string name;
    std::string fileName;
    int width;
    int height;
    Pattern pattern;
};

// An object of the scene whose position, rotation and scaling change linearly with time.
struct SceneObject {
    std::string name;
    double position[3];
    double positionRate[3];
    double rotation[3];  // heading, pitch, bank, radians
    double rotationRate[3];
    double scaling[3];
    double scalingRate[3];
};

inline constexpr int kMaxEnvelopeKeys = 8;

// One key of an envelope: its time in seconds and one value per envelope value.
struct EnvelopeKeyValues {
    double time;
    double values[host::kMaxEnvelopeValues];
};

// The data an envelope keeps, in the order the service writes it into an object stream.
struct EnvelopeData {
    int valueCount = 1;
    std::vector<EnvelopeKeyValues> keys;
};

// Appends an envelope's data to a stream in the service's own format.
void appendEnvelopeData(std::vector<char> &stream, const EnvelopeData &data);

// Delivers a byte vector through a load state.
class StreamReader {
  public:
    explicit StreamReader(std::vector<char> bytes) : bytes_(std::move(bytes)) {}
    host::LoadState loadState(int mode = host::kObjectDataMode);
    std::size_t remaining() const { return bytes_.size() - position_; }

  private:
    static int read(void *context, char *bytes, int length);
    std::vector<char> bytes_;
    std::size_t position_ = 0;
};

class MinimalHost {
  public:
    MinimalHost();
    ~MinimalHost();
    MinimalHost(const MinimalHost &) = delete;
    MinimalHost &operator=(const MinimalHost &) = delete;

    static void *lookup(const char *serviceName, int useType);

    void addImage(const SyntheticImage &image);
    void addObject(const SceneObject &object);
    // Creates a named block now, as another plug-in would have, with these contents.
    void publishBlock(const char *name, const std::vector<std::int32_t> &words);

    // The number of envelopes the plug-in created and has not destroyed.
    int liveEnvelopes() const;
};

}  // namespace crossplatform
