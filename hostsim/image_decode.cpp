// Decoding image files with OpenImageIO into the flat RGB layout the image list samples.
#include "hostsim/image_decode.h"

#include <OpenImageIO/imageio.h>

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace hostsim {
namespace {

// Keeps an image's float copy (and the pyramid built from it) well inside memory.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

bool fail(std::string &error, const std::string &fileName, std::string reason) {
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
    error =
        "Cannot read image \"" + fileName + "\": " + (reason.empty() ? "unknown error" : reason);
    return false;
}

}  // namespace

bool decodeImageFile(const std::string &fileName, DecodedImage &image, std::string &error) {
    auto input = OIIO::ImageInput::open(fileName);
    if (!input) return fail(error, fileName, OIIO::geterror());
    const OIIO::ImageSpec &spec = input->spec();
    const std::int64_t pixels = std::int64_t{spec.width} * std::int64_t{spec.height};
    if (spec.width <= 0 || spec.height <= 0 || spec.depth > 1 || spec.nchannels <= 0) {
        return fail(error, fileName, "not a two-dimensional image with pixels");
    }
    if (pixels > kMaxPixels) return fail(error, fileName, "image too large");

    const int channels = spec.nchannels >= 3 ? 3 : 1;
    std::vector<float> data;
    try {
        data.resize(static_cast<std::size_t>(pixels) * static_cast<std::size_t>(channels));
    } catch (const std::bad_alloc &) {
        return fail(error, fileName, "out of memory");
    }
    if (!input->read_image(0, 0, 0, channels, OIIO::TypeDesc::FLOAT, data.data())) {
        return fail(error, fileName, input->geterror());
    }
    input->close();

    image.width = spec.width;
    image.height = spec.height;
    if (channels == 3) {
        image.rgb = std::move(data);
        return true;
    }
    image.rgb.resize(static_cast<std::size_t>(pixels) * 3);
    for (std::size_t i = 0; i < data.size(); ++i) {
        image.rgb[3 * i] = image.rgb[3 * i + 1] = image.rgb[3 * i + 2] = data[i];
    }
    return true;
}

}  // namespace hostsim
