// Builders of the colour adjustment tables and the bulk rebuild after a load.
#include "preparation/color_tables.h"

#include <cmath>
#include <cstdint>

#include "shading/byte_scale.h"
#include "shading/portable_math.h"

namespace velluto {

namespace {

constexpr double kToneScale = 127.0;  // +-100 % moves a value by +-127 on the 0..255 scale
constexpr int kMiddle = 127;          // the last entry of the lower half of a contrast curve
constexpr double kCurveSpan = 127.0;
constexpr double kSteepestExponent = 127.0;  // at contrast +100, where 127 / (127 - b) is infinite
constexpr double kDegreesPerTurn = 360.0;
constexpr int kHuePeriod = 255;  // hue 0 and 255 are the same
constexpr double kOffsetLimit = 255.0;
// Far beyond any hue offset worth wrapping, and small enough that i + offset cannot overflow.
constexpr double kHueOffsetLimit = 1.0e9;

using Table = std::uint8_t[kTableSize];

int clampInt(int value, int low, int high) {
    return value < low ? low : (value > high ? high : value);
}

// Brightness within +-100 % gives entries in 0..255 as they stand; beyond it (only an envelope
// outside its declared range gets there) every entry is limited to 0..255.
void buildBrightness(Table &table, double brightness) {
    const double a = brightness * kToneScale / kPercentPerUnit;
    for (int i = 0; i < kTableSize; ++i) {
        const double entry =
            a < 0.0 ? i * (kByteScale + a) / kByteScale : i + (kByteScale - i) * a / kByteScale;
        table[i] = clampToByte(entry);
    }
}

// Point-symmetric about the middle: the lower half is a power curve of the distance from 0,
// the upper half its mirror.
void buildContrast(Table &table, double contrast) {
    const double b = contrast * kToneScale / kPercentPerUnit;
    double exponent;
    if (b < 0.0) {
        exponent = (kToneScale + b) / kToneScale;
    } else {
        exponent = b == kToneScale ? kSteepestExponent : kToneScale / (kToneScale - b);
    }
    for (int i = 0; i < kTableSize; ++i) {
        const bool lowerHalf = i <= kMiddle;
        int distance = lowerHalf ? i : kTableSize - 1 - i;
        // Lowering contrast must move the ends too, so a distance of 0 counts as 1 there.
        if (b < 0.0 && distance == 0) distance = 1;
        const std::uint8_t g =
            clampToByte(portablePow(distance / kCurveSpan, exponent) * kCurveSpan);
        table[i] = lowerHalf ? g : static_cast<std::uint8_t>(kLastTableIndex - g);
    }
}

// The hue wraps by 255, not 256. A hue within +-180 degrees needs at most one wrap; any other
// (a stored value outside the slider's range) is wrapped as often as needed, which gives the
// same entries inside the range.
void buildHue(Table &table, double hue) {
    double offset = std::trunc(hue * kByteScale / kDegreesPerTurn);
    if (!(offset > -kHueOffsetLimit)) offset = offset != offset ? 0.0 : -kHueOffsetLimit;
    if (offset > kHueOffsetLimit) offset = kHueOffsetLimit;
    const std::int64_t h = static_cast<std::int64_t>(offset);
    for (int i = 0; i < kTableSize; ++i) {
        std::int64_t s = i + h;
        if (s < 0) {
            s = (s % kHuePeriod + kHuePeriod) % kHuePeriod;
        } else if (s > kLastTableIndex) {
            s = (s - 1) % kHuePeriod + 1;
        }
        table[i] = static_cast<std::uint8_t>(s);
    }
}

// Lightness and saturation: +-100 % means +-255, and the scaled input is limited to that.
void buildLevel(Table &table, double level) {
    double n = std::trunc(level * kByteScale / kPercentPerUnit);
    if (!(n > -kOffsetLimit)) n = n != n ? 0.0 : -kOffsetLimit;
    if (n > kOffsetLimit) n = kOffsetLimit;
    for (int i = 0; i < kTableSize; ++i) {
        const double entry =
            n < 0.0 ? i * (n + kByteScale) / kByteScale : i + (kByteScale - i) * n / kByteScale;
        table[i] = clampToByte(entry);
    }
}

}  // namespace

void buildToneTables(MapperInstance &instance, int channel, int target, double brightness,
                     double contrast) {
    // The pair is chosen by the caller's selection; an index outside the record's tables is
    // held to the nearest pair rather than written past them.
    const int c = clampInt(channel, 0, kChannelCount - 1);
    const int t = clampInt(target, 0, kTargetCount - 1);
    buildBrightness(instance.brightnessTable[c][t], brightness);
    buildContrast(instance.contrastTable[c][t], contrast);
}

void buildHlsTables(MapperInstance &instance, double hue, double lightness, double saturation) {
    buildHue(instance.hueTable, hue);
    buildLevel(instance.lightnessTable, lightness);
    buildLevel(instance.saturationTable, saturation);
}

void rebuildColorTables(MapperInstance &instance) {
    for (int c = 0; c < kChannelCount; ++c) {
        for (int t = 0; t < kTargetCount; ++t) {
            buildToneTables(instance, c, t, instance.brightness[c][t], instance.contrast[c][t]);
        }
    }
    buildHlsTables(instance, instance.hue, instance.lightness, instance.saturation);
}

}  // namespace velluto
