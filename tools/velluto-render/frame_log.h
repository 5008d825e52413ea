// The job's log lines, one per frame, in a form a farm's log reader can rely on: the frame
// number first, then what became of it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace render {

// "Frame 12 (3/10): shot_0012.png, 1.84 s": rendered as the 3rd of 10 this run renders,
// in 1.84 s; an empty `file` (nothing written) leaves the name out.
std::string frameDoneLine(int frame, long long index, long long count,
                          const std::filesystem::path &file, double seconds);

// "Frame 13: shot_0013.png exists, skipped".
std::string frameSkippedLine(int frame, const std::filesystem::path &file);

// For a run whose slice of the frames asked for holds none.
std::string noFramesLine(std::size_t askedCount);

}  // namespace render
