// Frame specifications as farm tools write them ("1-10,15,20-30x5") and the slice of them one
// task of a job renders ("--chunk 2/4").
#pragma once

#include <string>
#include <vector>

namespace render {

// The frames the items of one --frames list may name together, overlaps counted each time:
// eight times the whole allowed range, so that no list of items can keep the parser busy.
inline constexpr long long kMaxNamedFrames = 16000008;

// Comma-separated items, each "N", "A-B" (A <= B) or "A-BxS" (A, A+S, ... up to B; S >= 1);
// frames within ±kMaxFrameNumber, either end may be negative ("-5--2"). `frames` gets the
// frames in rising order, each once, whatever order and overlap the items have.
std::string parseFrameSpec(const std::string &text, std::vector<int> &frames);

// "K/N" with 1 <= K <= N: the K-th of N slices.
std::string parseChunk(const std::string &text, int &index, int &count);

// The K-th (1-based) of `count` consecutive slices of `frames`, their sizes differing by at
// most one, the larger ones first; empty when there are more slices than frames and K is past
// the last frame.
std::vector<int> chunkOf(const std::vector<int> &frames, int index, int count);

}  // namespace render
