// The values of velluto-render's options, checked against the same bounds as the scene file's
// keys; each parser answers the empty string or a short message naming the option.
#pragma once

#include <cstdint>
#include <string>

namespace render {

// Frames as the scene file allows them.
inline constexpr int kMaxFrameNumber = 1000000;
// More render threads than this many per usable CPU only add switching.
inline constexpr int kThreadsPerCpu = 4;
// Budgets beyond this are certainly typing errors (1 PiB).
inline constexpr std::uint64_t kMaxMemoryBudget = std::uint64_t{1} << 50;

// "N" or "A-B" (either may be negative), A <= B, both within ±kMaxFrameNumber.
std::string parseFrameRange(const std::string &text, int &first, int &last);

// 0 (one per usable CPU) up to kThreadsPerCpu per usable CPU; `threads` gets the count to use.
std::string parseThreadCount(const std::string &text, int usableCpus, int &threads);

// A whole or decimal number with an optional unit: B, K/KiB, M/MiB, G/GiB, T/TiB (powers of
// 1024, any case), e.g. "512M", "1.5 GiB", "4294967296"; at least one byte.
std::string parseByteSize(const std::string &text, std::uint64_t &bytes);

// "2 GiB", "1.5 MiB", "800 bytes": for messages.
std::string byteSizeText(std::uint64_t bytes);

}  // namespace render
