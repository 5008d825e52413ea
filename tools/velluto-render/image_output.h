// Writing frames: PNG (8-bit RGB) or OpenEXR (float RGBA, alpha = coverage), never leaving a
// partial file under the final name or under its temporary one.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tile_renderer.h"

namespace render {

enum class OutputFormat { Png, Exr };

// The format the file name's extension asks for; false for any other extension.
bool outputFormatOf(const std::filesystem::path &file, OutputFormat &format);

// "" when `file` can name output images; else what is wrong with it: empty, a folder's name
// ("out/"), no name before the extension (".png"), another extension.
std::string outputNameProblem(const std::filesystem::path &file);

// A frame in the form its file stores: 8-bit RGB for PNG (values clamped to 0..1), the float
// RGBA frame itself for OpenEXR.
struct EncodedFrame {
    OutputFormat format = OutputFormat::Png;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb8;  // PNG
    std::vector<float> rgba;         // OpenEXR
};

// Takes the frame's pixels over: PNG converts them into a third of a float copy's size and
// frees the floats; OpenEXR keeps them as they are.
EncodedFrame encodeFrame(FrameImage &&image, OutputFormat format);

// The bytes per pixel a render holds at its peak: the float frame being rendered, plus the
// previous frame, encoded, while it is written.
std::uint64_t frameBytesPerPixel(OutputFormat format);

// Writes to a temporary name in the same folder and renames it when complete; the temporary
// file is removed on failure and by a signal that ends the program.
bool writeEncoded(const EncodedFrame &frame, const std::filesystem::path &file, std::string &error);

// The same for a frame kept by the caller (encodes a copy).
bool writeImage(const FrameImage &image, const std::filesystem::path &file, std::string &error);

// The file of `frame`: a run of '#' in the name becomes the zero-padded frame number; without
// one, a sequence gets "_NNNN" before the extension and a single frame the name as it is.
std::filesystem::path framePath(const std::filesystem::path &pattern, int frame, bool sequence);

}  // namespace render
