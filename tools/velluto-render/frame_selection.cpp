// The run's frames: the request, sliced for this task, and the sequence they belong to.
#include "frame_selection.h"

#include <algorithm>

#include "frame_spec.h"

namespace render {

namespace {

// Turns the scene's range and the optional texts into the frames to render. The facts about the
// whole request are recorded here from the uncut list, which must not be empty; selectFrames
// slices the list only afterwards, so these facts agree between all chunks of a job.
FrameSelection selectionOf(const FrameRange &range, std::vector<int> asked) {
    FrameSelection selection;
    selection.firstAsked = asked.front();
    selection.askedCount = asked.size();
    selection.numbered = asked.size() > 1;
    selection.sequenceStart = std::min(range.first, asked.front());
    selection.frames = std::move(asked);
    return selection;
}

}  // namespace

FrameSelection wholeRange(const FrameRange &range) {
    std::vector<int> frames;
    frames.reserve(static_cast<std::size_t>(std::max(0, range.last - range.first + 1)));
    for (int f = range.first; f <= range.last; ++f) frames.push_back(f);
    // A reversed range such as 10 to 5 yields its first frame, 10, which keeps front() valid in
    // selectionOf.
    if (frames.empty()) frames.push_back(range.first);
    return selectionOf(range, std::move(frames));
}

std::string selectFrames(const FrameRange &range, const std::optional<std::string> &frames,
                         const std::optional<std::string> &chunk, FrameSelection &selection) {
    FrameSelection chosen = wholeRange(range);
    if (frames) {
        std::vector<int> asked;
        std::string error = parseFrameSpec(*frames, asked);
        if (!error.empty()) return error;
        chosen = selectionOf(range, std::move(asked));
    }
    if (chunk) {
        int index = 0, count = 0;
        std::string error = parseChunk(*chunk, index, count);
        if (!error.empty()) return error;
        // Only the list is replaced, and it may become empty.
        chosen.frames = chunkOf(chosen.frames, index, count);
    }
    // Assigned last, so an error leaves the caller's selection as it was.
    selection = std::move(chosen);
    return {};
}

}  // namespace render
