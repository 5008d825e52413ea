// Alpha spectrum tables of a frame: key ramps, the morph between spectrum blocks and the
// key-colour morph.
#include "preparation/spectrum_tables.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "preparation/envelope_values.h"
#include "shading/byte_scale.h"
#include "shading/projection.h"

namespace velluto {

namespace {

constexpr int kMaxPosition = 100;
constexpr int kLastKeyColor = kKeyColorCount - 1;

// A block with no active key: its ramp is 255 throughout.
constexpr SpectrumBlock kEmptyBlock{};

// Table index of a key at `position` percent, counted from the top of the table. Positions
// above 100 (only a damaged file holds them) are taken as 100 so the index stays in 0..255.
int keyIndexFromTop(std::uint8_t position) {
    const int p = std::min<int>(position, kMaxPosition);
    return kLastTableIndex - p * kLastTableIndex / kMaxPosition;
}

// The first value of an envelope at `time`, or 0 without one.
double envelopeValue(const EnvelopeSlot &slot, double time) {
    if (slot.envelope == nullptr) return 0.0;
    return evaluateEnvelope(slot, time).v[0];
}

// Lower and upper neighbours of a morph position and the weight of the upper one.
struct MorphStep {
    int lo, hi;
    double f;
};

// `m` must already lie in 0..last. The weight is m stepped down by 1 while above 1, which is
// what wrapUnit answers for a non-negative m.
MorphStep morphStep(double m, int count) {
    MorphStep step;
    if (m == std::trunc(m)) {
        step.lo = step.hi = static_cast<int>(m);
    } else {
        step.lo = static_cast<int>(std::floor(m));
        step.hi = static_cast<int>(std::ceil(m));
        if (step.hi >= count) step.hi = step.lo;
    }
    step.f = wrapUnit(m);
    return step;
}

// The instance keeps 1..kSpectrumCapacity blocks; a count outside that range is read as the
// nearest bound so no pointer beyond the valid ones is followed.
int validSpectrumCount(const MapperInstance &instance) {
    return std::clamp(instance.spectrumCount, 1, kSpectrumCapacity);
}

// A missing block (never made by this plug-in) is read as one without active keys.
const SpectrumBlock &blockAt(const MapperInstance &instance, int index) {
    const SpectrumBlock *block = instance.spectra[index];
    return block != nullptr ? *block : kEmptyBlock;
}

std::uint8_t blendByte(std::uint8_t lo, std::uint8_t hi, double f) {
    return static_cast<std::uint8_t>(lo * (1.0 - f) + hi * f);
}

void blendFinishedTables(MapperInstance &instance, const MorphStep &step) {
    const SpectrumBlock &lo = blockAt(instance, step.lo);
    const SpectrumBlock &hi = blockAt(instance, step.hi);
    for (int c = 0; c < kChannelCount; ++c) {
        const std::size_t keys = keyIndex(c, 0);
        std::uint8_t *lower = instance.spectrumScratch[0][c];
        std::uint8_t *upper = instance.spectrumScratch[1][c];
        buildKeyTable(lo.position + keys, lo.alpha + keys, lo.active + keys, lower);
        buildKeyTable(hi.position + keys, hi.alpha + keys, hi.active + keys, upper);
        for (int j = 0; j < kTableSize; ++j) {
            instance.spectrumTable[c][j] = blendByte(lower[j], upper[j], step.f);
        }
    }
}

void blendKeys(MapperInstance &instance, const MorphStep &step) {
    const SpectrumBlock &lo = blockAt(instance, step.lo);
    const SpectrumBlock &hi = blockAt(instance, step.hi);
    // Which keys take part never morphs: the first block decides for all.
    const SpectrumBlock &first = blockAt(instance, 0);
    for (int c = 0; c < kChannelCount; ++c) {
        for (int k = 0; k < kKeysPerChannel; ++k) {
            const std::size_t i = keyIndex(c, k);
            instance.curSpectrumPos[i] = blendByte(lo.position[i], hi.position[i], step.f);
            instance.curSpectrumAlpha[i] = blendByte(lo.alpha[i], hi.alpha[i], step.f);
            instance.curSpectrumActive[i] = first.active[i];
        }
        const std::size_t keys = keyIndex(c, 0);
        buildKeyTable(instance.curSpectrumPos + keys, instance.curSpectrumAlpha + keys,
                      instance.curSpectrumActive + keys, instance.spectrumTable[c]);
    }
}

}  // namespace

void buildKeyTable(const std::uint8_t position[6], const std::uint8_t alpha[6],
                   const std::uint8_t active[6], std::uint8_t table[kTableSize]) {
    int n = 0;
    for (int k = 0; k < kKeysPerChannel; ++k) n += active[k] == 1 ? 1 : 0;
    if (n == 0) {
        std::fill(table, table + kTableSize, static_cast<std::uint8_t>(kByteMax));
        return;
    }

    int order[kKeysPerChannel] = {0, 1, 2, 3, 4, 5};
    for (int a = 0; a < kKeysPerChannel - 1; ++a) {
        for (int b = a + 1; b < kKeysPerChannel; ++b) {
            if (position[order[a]] < position[order[b]]) std::swap(order[a], order[b]);
        }
    }
    // Sorted on "is 1" rather than the raw byte, so the first n keys are exactly the n
    // counted above even when a damaged flag holds another value.
    for (int a = 0; a < kKeysPerChannel - 1; ++a) {
        for (int b = a + 1; b < kKeysPerChannel; ++b) {
            if ((active[order[a]] == 1) < (active[order[b]] == 1)) std::swap(order[a], order[b]);
        }
    }

    // Above the highest key the ramp holds that key's alpha.
    const int first = order[0];
    for (int i = 0; i < keyIndexFromTop(position[first]); ++i)
        table[kLastTableIndex - i] = alpha[first];

    // Between neighbouring keys it runs straight, in integer steps.
    for (int t = 0; t + 1 < n; ++t) {
        const int upper = order[t];
        const int lower = order[t + 1];
        const int s = keyIndexFromTop(position[upper]);
        const int e = keyIndexFromTop(position[lower]);
        for (int i = s; i < e; ++i) {
            table[kLastTableIndex - i] = static_cast<std::uint8_t>(
                (alpha[upper] * (e - i) + alpha[lower] * (i - s)) / (e - s));
        }
    }

    // Below the lowest key it holds that key's alpha.
    const int last = order[n - 1];
    for (int i = keyIndexFromTop(position[last]); i < kTableSize; ++i) {
        table[kLastTableIndex - i] = alpha[last];
    }
}

void buildSpectrumTables(MapperInstance &instance, double time) {
    const int count = validSpectrumCount(instance);
    const double m = std::clamp(envelopeValue(instance.spectrumMorphEnv, time), 0.0,
                                static_cast<double>(count - 1));
    const MorphStep step = morphStep(m, count);
    if (instance.dynamicMorph == 0) {
        blendFinishedTables(instance, step);
    } else {
        blendKeys(instance, step);
    }
}

void morphKeyColor(MapperInstance &instance, double time) {
    const double m = std::clamp(envelopeValue(instance.channelEnv[kColor], time), 0.0,
                                static_cast<double>(kLastKeyColor));
    const MorphStep step = morphStep(m, kKeyColorCount);
    for (int i = 0; i < 3; ++i) {
        const double lo = instance.keyColors[step.lo][i] / kByteScale;
        const double hi = instance.keyColors[step.hi][i] / kByteScale;
        instance.curKeyColor[i] = lo * (1.0 - step.f) + hi * step.f;
    }
}

}  // namespace velluto
