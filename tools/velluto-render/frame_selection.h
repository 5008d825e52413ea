// Which frames one run renders: the scene's range or --frames, then its --chunk; and where
// the frame preparation of the run starts, so that a frame comes out the same in any run.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "scene.h"

namespace render {

// For the tool's help: what a user of chunks and re-runs may count on.
inline constexpr const char *kFrameSelectionHelp =
    "Frames do not depend on how a job is split. Before the first frame it renders, a run\n"
    "prepares every earlier frame of the scene's sequence (from its first frame, or from the\n"
    "first frame asked for when earlier) in order, without shading it, and so every frame in\n"
    "between: the shader's state that adds up from frame to frame (texture motion) is at\n"
    "frame N what a run over the whole sequence reaches there. Frames render in rising order,\n"
    "each once. A frame comes out byte for byte the same alone, in any chunk, with any\n"
    "--threads.\n"
    "\n"
    "Each finished frame logs a line on standard output, \"Frame N (i/n): FILE, T s\", once\n"
    "its file is in place; a skipped one \"Frame N: FILE exists, skipped\".";

struct FrameSelection {
    std::vector<int> frames;  // rendered by this run, rising, each once
    // The first frame of the sequence: every frame from here up to a rendered one is prepared
    // before it is shaded. The scene's first frame, or the first asked for when earlier.
    int sequenceStart = 1;
    int firstAsked = 1;  // the request's first frame, also when this run's chunk is empty
    std::size_t askedCount = 1;
    bool numbered = false;  // more than one frame asked for: file names carry the number
};

// Every frame of the scene's range.
FrameSelection wholeRange(const FrameRange &range);

// The run's frames from the scene's range, the --frames text and the --chunk text (either
// absent); the empty string, or a one-line message naming the option.
std::string selectFrames(const FrameRange &range, const std::optional<std::string> &frames,
                         const std::optional<std::string> &chunk, FrameSelection &selection);

}  // namespace render
