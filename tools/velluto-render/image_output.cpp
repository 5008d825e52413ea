// Frame files through OpenImageIO.
#include "image_output.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace render {

namespace {

constexpr int kDefaultFrameDigits = 4;

std::string lowerExtension(const std::filesystem::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

std::string paddedNumber(int frame, std::size_t digits) {
    std::string number = std::to_string(std::abs(frame));
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return frame < 0 ? "-" + number : number;
}

}  // namespace

bool outputFormatOf(const std::filesystem::path &file, OutputFormat &format) {
    const std::string ext = lowerExtension(file);
    if (ext == ".png") return format = OutputFormat::Png, true;
    if (ext == ".exr") return format = OutputFormat::Exr, true;
    return false;
}

std::filesystem::path framePath(const std::filesystem::path &pattern, int frame, bool sequence) {
    std::string name = pattern.filename().string();
    const auto first = name.find('#');
    if (first != std::string::npos) {
        const auto last = name.find_first_not_of('#', first);
        const std::size_t run = (last == std::string::npos ? name.size() : last) - first;
        name.replace(first, run, paddedNumber(frame, run));
    } else if (sequence) {
        const std::string stem = pattern.stem().string();
        name = stem + "_" + paddedNumber(frame, kDefaultFrameDigits) + pattern.extension().string();
    }
    return pattern.parent_path() / name;
}

bool writeImage(const FrameImage &image, const std::filesystem::path &file, std::string &error) {
    OutputFormat format;
    if (!outputFormatOf(file, format)) {
        error = file.string() + ": expected an output name ending in .png or .exr";
        return false;
    }
    // Same folder and extension, so the rename cannot cross file systems and OpenImageIO
    // still picks the format from the name.
    const std::filesystem::path temporary =
        file.parent_path() / ("." + file.stem().string() + ".partial" + file.extension().string());

    const int channels = format == OutputFormat::Png ? 3 : 4;
    std::vector<float> pixels(static_cast<std::size_t>(image.width) * image.height * channels);
    for (std::size_t i = 0, n = static_cast<std::size_t>(image.width) * image.height; i < n; ++i) {
        for (int c = 0; c < channels; ++c) {
            pixels[i * channels + c] = image.rgba[i * 4 + c];
        }
    }
    OIIO::ImageSpec layout(
        image.width, image.height, channels,
        format == OutputFormat::Png ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::FLOAT);
    auto out = OIIO::ImageOutput::create(temporary.string());
    bool written = out && out->open(temporary.string(), layout) &&
                   out->write_image(OIIO::TypeDesc::FLOAT, pixels.data());
    if (out) written = out->close() && written;
    if (!written) {
        error = file.string() + ": cannot write the image (" +
                (out ? out->geterror() : OIIO::geterror()) + ")";
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary, file, ec);
    if (ec) {
        error =
            file.string() + ": cannot move the finished image into place (" + ec.message() + ")";
        std::filesystem::remove(temporary, ec);
        return false;
    }
    return true;
}

}  // namespace render
