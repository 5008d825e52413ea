// Sizes and limits of the instance record, named once.
#pragma once

#include <cstddef>

namespace velluto {

inline constexpr int kChannelCount = 6;
inline constexpr int kKeysPerChannel = 6;
inline constexpr int kSpectrumCapacity = 1024;
inline constexpr int kKeyColorCount = 10;
inline constexpr int kTableSize = 256;
inline constexpr int kTargetCount = 2;  // 0 texture image, 1 alpha image
inline constexpr int kImageNameSize = 256;
inline constexpr int kObjectNameSize = 80;
inline constexpr int kRecordVersion = 210;

inline constexpr int kTargetImage = 0;
inline constexpr int kTargetAlpha = 1;

// Settings stored as whole percents: divided by kPercentPerUnit, or scaled by
// kUnitPerPercent, where each is used (the two round differently, so each use keeps its own).
inline constexpr double kPercentPerUnit = 100.0;
inline constexpr double kUnitPerPercent = 0.01;

}  // namespace velluto
