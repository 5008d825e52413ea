// Writing frames: PNG (8-bit RGB) or OpenEXR (float RGBA, alpha = coverage), never leaving a
// partial file under the final name.
#pragma once

#include <filesystem>
#include <string>

#include "tile_renderer.h"

namespace render {

enum class OutputFormat { Png, Exr };

// The format the file name's extension asks for; false for any other extension.
bool outputFormatOf(const std::filesystem::path &file, OutputFormat &format);

// Writes to a temporary name in the same folder and renames it when complete.
bool writeImage(const FrameImage &image, const std::filesystem::path &file, std::string &error);

// The file of `frame`: a run of '#' in the name becomes the zero-padded frame number; without
// one, a sequence gets "_NNNN" before the extension and a single frame the name as it is.
std::filesystem::path framePath(const std::filesystem::path &pattern, int frame, bool sequence);

}  // namespace render
