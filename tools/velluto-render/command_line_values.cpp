// Option values: parsed without overflow, bounded, and refused in a few plain words.
#include "command_line_values.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <utility>

namespace render {

namespace {

// A whole number in `minimum`..`maximum` starting at `from`; answers the end, or null.
const char *boundedInteger(const char *from, const char *end, long long minimum, long long maximum,
                           long long &value) {
    // from_chars reports overflow as an error instead of wrapping, and stops at the first
    // character that is no digit. Text may therefore remain, and callers compare the answer with
    // their own end.
    const auto [after, error] = std::from_chars(from, end, value);
    if (error != std::errc{} || after == from) return nullptr;
    return value >= minimum && value <= maximum ? after : nullptr;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because tolower is undefined for negative char values other
    // than EOF.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

std::string parseFrameRange(const std::string &text, int &first, int &last) {
    const std::string expected = "--frames: expected a frame N or a range A-B with A <= B, " +
                                 std::string("frames within -") + std::to_string(kMaxFrameNumber) +
                                 ".." + std::to_string(kMaxFrameNumber) + ", got \"" + text + "\"";
    const char *begin = text.data();
    const char *end = begin + text.size();
    long long a = 0, b = 0;
    const char *afterFirst = boundedInteger(begin, end, -kMaxFrameNumber, kMaxFrameNumber, a);
    if (afterFirst == nullptr) return expected;
    // A lone N is the range N to N.
    b = a;
    if (afterFirst != end) {
        // The first number has already taken its own sign, so this minus is the separator: "-5--2"
        // reads -5, skips one minus, then reads -2.
        if (*afterFirst != '-') return expected;
        const char *afterLast =
            boundedInteger(afterFirst + 1, end, -kMaxFrameNumber, kMaxFrameNumber, b);
        // Null also differs from `end`, so one test refuses a missing number ("5-"), one out of
        // bounds and trailing text. The outputs are assigned only after it.
        if (afterLast != end || b < a) return expected;
    }
    first = static_cast<int>(a);
    last = static_cast<int>(b);
    return {};
}

std::string parseThreadCount(const std::string &text, int usableCpus, int &threads) {
    // A CPU count of zero or less is taken as 1, so the limit is at least 4; 8 CPUs give 32.
    const long long maximum = static_cast<long long>(kThreadsPerCpu) * std::max(1, usableCpus);
    long long value = 0;
    const char *end = text.data() + text.size();
    if (boundedInteger(text.data(), end, 0, maximum, value) != end) {
        return "--threads: expected 0 (one per usable CPU) to " + std::to_string(maximum) + " (" +
               std::to_string(kThreadsPerCpu) + " per usable CPU), got \"" + text + "\"";
    }
    threads = value == 0 ? std::max(1, usableCpus) : static_cast<int>(value);
    return {};
}

std::string parseByteSize(const std::string &text, std::uint64_t &bytes) {
    // The empty name lets a plain number count as bytes; the second value is the power of two.
    static constexpr std::array<std::pair<std::string_view, int>, 10> kUnits = {{
        {"", 0},
        {"b", 0},
        {"k", 10},
        {"kib", 10},
        {"m", 20},
        {"mib", 20},
        {"g", 30},
        {"gib", 30},
        {"t", 40},
        {"tib", 40},
    }};
    const std::string refused =
        "expected a size such as \"512M\" or \"4G\" (units B, K, M, G, "
        "T: powers of 1024), from 1 byte to 1024 TiB, got \"" +
        text + "\"";
    double number = 0.0;
    const char *end = text.data() + text.size();
    const auto [after, error] = std::from_chars(text.data(), end, number);
    // Written as a negated comparison so that NaN is refused too; infinity passes here and fails
    // the upper bound below.
    if (error != std::errc{} || after == text.data() || !(number > 0.0)) return refused;
    std::string_view rest(after, static_cast<std::size_t>(end - after));
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
    const std::string unit = lowered(rest);
    int shift = -1;
    for (const auto &[name, power] : kUnits) {
        if (unit == name) shift = power;
    }
    // The match is exact once leading spaces are gone, so "4 gb" or a trailing space is refused.
    if (shift < 0) return refused;
    // Scales by a power of two: "1.5G" becomes 1.5 * 2^30 = 1610612736.
    const double value = std::ldexp(number, shift);
    // Bounds the scaled value, so "0.5K" passes as 512 while "0.5" is refused. It must precede the
    // cast, which is undefined for values outside the integer's range.
    if (!(value >= 1.0 && value <= static_cast<double>(kMaxMemoryBudget))) return refused;
    // Drops any fraction of a byte: "1.7" gives 1.
    bytes = static_cast<std::uint64_t>(value);
    return {};
}

std::string byteSizeText(std::uint64_t bytes) {
    static constexpr std::array<const char *, 5> kNames = {"bytes", "KiB", "MiB", "GiB", "TiB"};
    double value = static_cast<double>(bytes);
    std::size_t unit = 0;
    // Stops at the last name, so 2^50 bytes stay 1024 TiB; 1536 bytes take one step to 1.5 KiB.
    while (value >= 1024.0 && unit + 1 < kNames.size()) {
        value /= 1024.0;
        ++unit;
    }
    char text[48];
    if (unit == 0) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else {
        // Four significant digits without trailing zeros: 1000000 bytes read "976.6 KiB", and 2^31
        // bytes read "2 GiB".
        std::snprintf(text, sizeof text, "%.4g %s", value, kNames[unit]);
    }
    return text;
}

}  // namespace render
