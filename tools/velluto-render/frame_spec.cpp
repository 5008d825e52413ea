// Frame specifications: items parsed one by one, without overflow, into a mark per allowed
// frame, so that order and overlaps do not matter and the frames come out rising.
#include "frame_spec.h"

#include <algorithm>
#include <charconv>
#include <string_view>

#include "command_line_values.h"

namespace render {

namespace {

// Parses frame lists and chunk texts and cuts a list into slices. Both parsers chain
// boundedNumber, which takes one number off the front of the text and hands on the remainder, so
// each separator is checked between two calls. Their output parameters change only once the whole
// text is accepted. The largest step equals the distance between the lowest and highest allowed
// frame.
constexpr long long kMaxStep = 2LL * kMaxFrameNumber;

// A whole number in `minimum`..`maximum` at the start of `text`; the rest goes to `rest`.
bool boundedNumber(std::string_view text, long long minimum, long long maximum, long long &value,
                   std::string_view &rest) {
    const char *end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, value);
    // from_chars takes a leading minus but no plus or space, and reports a number too large for
    // the type as an error instead of wrapping.
    if (error != std::errc{} || after == text.data()) return false;
    rest = std::string_view(after, static_cast<std::size_t>(end - after));
    return value >= minimum && value <= maximum;
}

struct FrameItem {
    long long first = 0, last = 0, step = 1;
};

// "N", "A-B" or "A-BxS", nothing before or after.
bool parseItem(std::string_view text, FrameItem &item) {
    std::string_view rest;
    if (!boundedNumber(text, -kMaxFrameNumber, kMaxFrameNumber, item.first, rest)) return false;
    item.last = item.first;
    item.step = 1;
    if (rest.empty()) return true;
    // The first number has already consumed its own sign, so in "-5--2" this minus is the
    // separator and the next belongs to -2.
    if (rest.front() != '-') return false;
    if (!boundedNumber(rest.substr(1), -kMaxFrameNumber, kMaxFrameNumber, item.last, rest)) {
        return false;
    }
    if (item.last < item.first) return false;
    if (rest.empty()) return true;
    if (rest.front() != 'x') return false;
    // A sign is no part of a step: "1-9x-2" and "1-9x+2" are refused by from_chars or here.
    if (rest.size() < 2 || rest[1] < '0' || rest[1] > '9') return false;
    // The minimum of 1 matters to parseFrameSpec, which divides by the step and advances its loop
    // by it.
    return boundedNumber(rest.substr(1), 1, kMaxStep, item.step, rest) && rest.empty();
}

}  // namespace

std::string parseFrameSpec(const std::string &text, std::vector<int> &frames) {
    const std::string expected =
        "--frames: expected a frame N or a range A-B with A <= B, frames within -" +
        std::to_string(kMaxFrameNumber) + ".." + std::to_string(kMaxFrameNumber) + ", got \"" +
        text + "\"; a range may take a step (A-BxS, every S-th frame) and items a comma between " +
        "them (1-10,15,20-30x5)";
    // One mark per frame from -1000000 to 1000000; the offset puts the lowest at index 0.
    std::vector<char> marked(static_cast<std::size_t>(2 * kMaxFrameNumber + 1), 0);
    long long named = 0;
    std::string_view rest(text);
    for (;;) {
        const std::size_t comma = rest.find(',');
        FrameItem item;
        // Without a comma substr takes all that is left. An empty item, as in "1,,2" or after a
        // trailing comma, has no digits and is refused.
        if (!parseItem(rest.substr(0, comma), item)) return expected;
        // Counts what is named, not what is distinct: 20-30x5 adds 10 / 5 + 1 = 3, and "1-10,5"
        // comes to 11 though it marks 10 frames. The limit is tested before marking, so it also
        // bounds the loop below.
        named += (item.last - item.first) / item.step + 1;
        if (named > kMaxNamedFrames) {
            return "--frames: expected at most " + std::to_string(kMaxNamedFrames) +
                   " frames named in all, got more in \"" + text.substr(0, 60) + "...\"";
        }
        for (long long f = item.first; f <= item.last; f += item.step) {
            marked[static_cast<std::size_t>(f + kMaxFrameNumber)] = 1;
        }
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    frames.clear();
    for (std::size_t i = 0; i < marked.size(); ++i) {
        if (marked[i] != 0)
            frames.push_back(static_cast<int>(static_cast<long long>(i) - kMaxFrameNumber));
    }
    return {};
}

std::string parseChunk(const std::string &text, int &index, int &count) {
    const std::string expected =
        "--chunk: expected K/N with 1 <= K <= N <= " + std::to_string(kMaxFrameNumber) +
        ", got \"" + text + "\"";
    std::string_view rest;
    long long k = 0, n = 0;
    if (!boundedNumber(text, 1, kMaxFrameNumber, k, rest)) return expected;
    if (rest.empty() || rest.front() != '/') return expected;
    if (rest.size() < 2 || rest[1] < '0' || rest[1] > '9') return expected;
    if (!boundedNumber(rest.substr(1), 1, kMaxFrameNumber, n, rest) || !rest.empty() || k > n) {
        return expected;
    }
    index = static_cast<int>(k);
    count = static_cast<int>(n);
    return {};
}

// Slices are contiguous and differ by one frame at most. Ten frames in 4 slices give base 2 and
// larger 2, so sizes 3, 3, 2, 2 starting at 0, 3, 6, 8. With more slices than frames the later
// ones are empty.
std::vector<int> chunkOf(const std::vector<int> &frames, int index, int count) {
    if (count < 1 || index < 1 || index > count) return {};
    const std::size_t slices = static_cast<std::size_t>(count);
    const std::size_t k = static_cast<std::size_t>(index - 1);
    const std::size_t base = frames.size() / slices;
    const std::size_t larger = frames.size() % slices;  // the first `larger` slices get one more
    // Each earlier slice contributes `base` frames, plus one for each of those that is a larger
    // one.
    const std::size_t begin = k * base + std::min(k, larger);
    const std::size_t size = base + (k < larger ? 1 : 0);
    return {frames.begin() + static_cast<std::ptrdiff_t>(begin),
            frames.begin() + static_cast<std::ptrdiff_t>(begin + size)};
}

}  // namespace render
