// Frame files through OpenImageIO.
#include "image_output.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "interruption.h"

namespace render {

namespace {

constexpr int kDefaultFrameDigits = 4;
constexpr int kPngChannels = 3;
constexpr int kExrChannels = 4;
// Frames are written on their own thread beside the render threads; the file format's own
// worker threads would only compete with those.
constexpr int kWriterThreads = 1;
// zlib's fastest level with each row stored as its difference from the pixel to its left:
// about 12 ms for a 640 x 480 frame instead of 60 with the library's defaults (level 6, every
// filter tried on every row), for files some 10 % larger. A frame must be written in less
// time than the next takes to render, or the render waits for the writer.
constexpr int kPngCompressionLevel = 1;
constexpr int kPngFilterSub = 0x10;  // libpng's PNG_FILTER_SUB

std::string lowerExtension(const std::filesystem::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext;
}

// Wide enough for any int's magnitude, so the most negative frame has one too.
std::string paddedNumber(int frame, std::size_t digits) {
    const long long magnitude = std::llabs(static_cast<long long>(frame));
    std::string number = std::to_string(magnitude);
    if (number.size() < digits) number.insert(0, digits - number.size(), '0');
    return frame < 0 ? "-" + number : number;
}

// Clamped to 0..1 and rounded, as the image library converts; NaN is black.
std::uint8_t toByte(float value) {
    if (!(value > 0.0f)) return 0;
    if (value >= 1.0f) return 255;
    return static_cast<std::uint8_t>(value * 255.0f + 0.5f);
}

// Removes the temporary file unless the write was completed.
class TemporaryFile {
  public:
    explicit TemporaryFile(std::filesystem::path path)
        : path_(std::move(path)), text_(path_.string()), scope_(text_.c_str()) {}
    ~TemporaryFile() {
        if (!kept_) {
            std::error_code ignored;
            std::filesystem::remove(path_, ignored);
        }
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;
    const std::filesystem::path &path() const { return path_; }
    void keep() { kept_ = true; }

  private:
    std::filesystem::path path_;
    std::string text_;
    tools::PartialFileScope scope_;
    bool kept_ = false;
};

}  // namespace

bool outputFormatOf(const std::filesystem::path &file, OutputFormat &format) {
    const std::string ext = lowerExtension(file);
    if (ext == ".png") return format = OutputFormat::Png, true;
    if (ext == ".exr") return format = OutputFormat::Exr, true;
    return false;
}

std::string outputNameProblem(const std::filesystem::path &file) {
    const std::string quoted = "\"" + file.string() + "\"";
    if (file.empty()) return "expected an output file name, got an empty one";
    const std::string name = file.filename().string();
    if (name.empty() || name == "." || name == "..") {
        return "expected an output file name, " + quoted + " names a folder";
    }
    // A name that is only an extension is, to the file system, a hidden file without one.
    const std::string lowered = lowerExtension("x" + name);
    if ((lowered == ".png" || lowered == ".exr") && name.size() == lowered.size()) {
        return "expected a name before the extension, got " + quoted;
    }
    OutputFormat format;
    if (!outputFormatOf(file, format)) {
        return "expected an output name ending in .png or .exr, got " + quoted;
    }
    return {};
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

EncodedFrame encodeFrame(FrameImage &&image, OutputFormat format) {
    EncodedFrame frame;
    frame.format = format;
    frame.width = image.width;
    frame.height = image.height;
    if (format == OutputFormat::Exr) {
        frame.rgba = std::move(image.rgba);
        return frame;
    }
    const std::size_t pixels = static_cast<std::size_t>(image.width) * image.height;
    frame.rgb8.resize(pixels * kPngChannels);
    for (std::size_t i = 0; i < pixels; ++i) {
        for (int c = 0; c < kPngChannels; ++c) {
            frame.rgb8[i * kPngChannels + c] = toByte(image.rgba[i * 4 + c]);
        }
    }
    std::vector<float>().swap(image.rgba);
    return frame;
}

std::uint64_t frameBytesPerPixel(OutputFormat format) {
    const std::uint64_t rendering = 4 * sizeof(float);
    return rendering + (format == OutputFormat::Png ? kPngChannels : kExrChannels * sizeof(float));
}

bool writeEncoded(const EncodedFrame &frame, const std::filesystem::path &file,
                  std::string &error) {
    // Same folder and extension, so the rename cannot cross file systems and OpenImageIO
    // still picks the format from the name.
    TemporaryFile temporary(file.parent_path() /
                            ("." + file.stem().string() + ".partial" + file.extension().string()));
    const bool png = frame.format == OutputFormat::Png;
    const OIIO::TypeDesc type = png ? OIIO::TypeDesc::UINT8 : OIIO::TypeDesc::FLOAT;
    const void *pixels = png ? static_cast<const void *>(frame.rgb8.data())
                             : static_cast<const void *>(frame.rgba.data());
    OIIO::ImageSpec layout(frame.width, frame.height, png ? kPngChannels : kExrChannels, type);
    if (png) {
        layout.attribute("png:compressionLevel", kPngCompressionLevel);
        layout.attribute("png:filter", kPngFilterSub);
    }
    auto out = OIIO::ImageOutput::create(temporary.path().string());
    if (out) out->threads(kWriterThreads);
    bool written =
        out && out->open(temporary.path().string(), layout) && out->write_image(type, pixels);
    if (out) written = out->close() && written;
    if (!written) {
        error = file.string() + ": cannot write the image (" +
                (out ? out->geterror() : OIIO::geterror()) + ")";
        return false;
    }
    std::error_code ec;
    std::filesystem::rename(temporary.path(), file, ec);
    if (ec) {
        error =
            file.string() + ": cannot move the finished image into place (" + ec.message() + ")";
        return false;
    }
    temporary.keep();
    return true;
}

bool writeImage(const FrameImage &image, const std::filesystem::path &file, std::string &error) {
    OutputFormat format;
    if (!outputFormatOf(file, format)) {
        error = file.string() + ": expected an output name ending in .png or .exr";
        return false;
    }
    return writeEncoded(encodeFrame(FrameImage(image), format), file, error);
}

}  // namespace render
