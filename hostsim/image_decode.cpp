// Reading image files with OpenImageIO into the image list's texel layouts.
#include "hostsim/image_decode.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "hostsim/quiet_stderr.h"
#include "hostsim/regular_file.h"

namespace hostsim {
namespace {

// 8-bit files stay bytes, 16-bit files 16-bit words and half-float files halves; anything else
// (float, other integer widths, or channels of mixed formats) is read as floats (and kept as
// halves if it proves to hold only halves, see finishFloatLevel).
TexelFormat storageFor(const OIIO::ImageSpec &spec) {
    if (!spec.channelformats.empty()) return TexelFormat::Float;
    if (spec.format == OIIO::TypeDesc::UINT8) return TexelFormat::Unorm8;
    if (spec.format == OIIO::TypeDesc::UINT16) return TexelFormat::Unorm16;
    if (spec.format == OIIO::TypeDesc::HALF) return TexelFormat::Half;
    return TexelFormat::Float;
}

template <class T>
concept Padded = requires(T t) {
    t.pad;
};

// Decodes `channels` channels into the first components of each texel. In integer texels a
// fourth channel (alpha) lands in the pad and is cleared after: reading all of a file's four
// channels lets the decoder write straight into the level instead of through a copy of its own.
template <class T>
bool readTexels(OIIO::ImageInput &input, int channels, OIIO::TypeDesc type, ImageLevel &level) {
    T *texels = level.texels<T>();
    if (!input.read_image(0, 0, 0, channels, type, texels, sizeof(T))) return false;
    for (std::size_t i = 0; i < level.texelCount(); ++i) {
        if (channels == 1) texels[i].g = texels[i].b = texels[i].r;
        if constexpr (Padded<T>) texels[i].pad = 0;
    }
    return true;
}

// OpenImageIO gathers a decoder's complaints one per line, often the same one twice; the
// message keeps each once, on one line.
std::string oneLine(const std::string &reason) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= reason.size()) {
        std::size_t end = reason.find('\n', start);
        if (end == std::string::npos) end = reason.size();
        std::string line = reason.substr(start, end - start);
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (!line.empty() && std::find(lines.begin(), lines.end(), line) == lines.end()) {
            lines.push_back(std::move(line));
        }
        start = end + 1;
    }
    std::string joined;
    for (const std::string &line : lines) joined += (joined.empty() ? "" : "; ") + line;
    return joined;
}

}  // namespace

bool ImageFileReader::fail(std::string &error, const std::string &reason) const {
    const std::string said = oneLine(reason);
    error = "Cannot read image \"" + fileName_ + "\": " + (said.empty() ? "unknown error" : said);
    return false;
}

bool ImageFileReader::open(const std::string &fileName, std::string &error) {
    fileName_ = fileName;
    // Errors are taken through the API at once, so that none is left for the library to print.
    // The library would wait on a pipe and read a device without end.
    if (const std::string problem = regularFileProblem(fileName, UINTMAX_MAX); !problem.empty()) {
        return fail(error, problem);
    }
    const QuietStderr quiet;
    input_ = OIIO::ImageInput::open(fileName);
    if (!input_) return fail(error, OIIO::geterror());
    const OIIO::ImageSpec &spec = input_->spec();
    if (spec.width <= 0 || spec.height <= 0 || spec.depth > 1 || spec.nchannels <= 0) {
        return fail(error, "not a two-dimensional image with pixels");
    }
    width_ = spec.width;
    height_ = spec.height;
    storage_ = storageFor(spec);
    // Packed texels have no pad for a fourth channel.
    const int most = isPacked(storage_) ? 3 : 4;
    channels_ = spec.nchannels >= most ? most : (spec.nchannels == 3 ? 3 : 1);
    // Reading only some of the file's channels goes through a second copy in the file's
    // layout.
    const std::uint64_t copies = channels_ == spec.nchannels ? 1 : 2;
    decoderBytes_ = copies * static_cast<std::uint64_t>(width_) *
                    static_cast<std::uint64_t>(height_) *
                    static_cast<std::uint64_t>(spec.pixel_bytes(true));
    return true;
}

bool ImageFileReader::decodeInto(ImageLevel &level, std::string &error) {
    if (!input_) return fail(error, "not open");
    try {
        level = allocateLevel(width_, height_, storage_);
    } catch (const std::bad_alloc &) {
        return fail(error, "out of memory");
    }
    const QuietStderr quiet;
    bool read = false;
    switch (storage_) {
        case TexelFormat::Unorm8:
            read = readTexels<Texel8>(*input_, channels_, OIIO::TypeDesc::UINT8, level);
            break;
        case TexelFormat::Unorm16:
            read = readTexels<Texel16>(*input_, channels_, OIIO::TypeDesc::UINT16, level);
            break;
        case TexelFormat::Half:
            read = readTexels<TexelHalf>(*input_, channels_, OIIO::TypeDesc::HALF, level);
            break;
        case TexelFormat::Float:
            read = readTexels<TexelFloat3>(*input_, channels_, OIIO::TypeDesc::FLOAT, level);
            break;
    }
    if (!read) {
        const std::string reason = input_->geterror();
        input_->close();
        input_->geterror();  // anything close adds, so that nothing is left to print
        level = ImageLevel{};
        return fail(error, reason);
    }
    input_->close();
    input_.reset();
    try {
        if (storage_ == TexelFormat::Float) finishFloatLevel(level);
    } catch (const std::bad_alloc &) {
        level = ImageLevel{};
        return fail(error, "out of memory");
    }
    if (storage_ == TexelFormat::Half) finishHalfLevel(level);
    return true;
}

}  // namespace hostsim
