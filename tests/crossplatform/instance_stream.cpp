// Writes the version-210 object stream field by field: little-endian int32, IEEE doubles, byte
// arrays and fixed-width texts, arrays of six in channel order, then the spectrum blocks, the
// 38 envelope entries and the key colours.
#include "instance_stream.h"

#include <cstring>

namespace crossplatform {

namespace {

// Turns InstanceSettings into the byte sequence that the load callback reads. instanceStream
// drives a StreamWriter, which appends values to one growing buffer, and writeEnvelope adds the
// optional envelopes to the same buffer. Fields are written without tags or offsets, so order and
// width alone identify them: a field moved, dropped or written at another width displaces
// everything after it.
constexpr std::int32_t kStreamVersion = 210;
constexpr std::size_t kImageNameWidth = 256;
constexpr std::size_t kObjectNameWidth = 80;
constexpr int kKeys = 6;

class StreamWriter {
  public:
    void int32(std::int32_t value) {
        // Shifting the value, not copying its memory, gives the lowest byte first whatever the
        // machine's byte order. 210 becomes d2 00 00 00, and -25 becomes e7 ff ff ff.
        for (int k = 0; k < 4; ++k) bytes_.push_back(static_cast<char>((value >> (8 * k)) & 0xff));
    }
    void float64(double value) {
        std::uint64_t bits;
        // Copies the bit pattern into an integer, so that shifts can order the bytes; a cast would
        // convert the number instead. 1.0 becomes six zero bytes, then f0 and 3f.
        std::memcpy(&bits, &value, sizeof bits);
        for (int k = 0; k < 8; ++k) bytes_.push_back(static_cast<char>((bits >> (8 * k)) & 0xff));
    }
    void byte(std::uint8_t value) { bytes_.push_back(static_cast<char>(value)); }
    void text(const std::string &value, std::size_t width) {
        for (std::size_t k = 0; k < width; ++k) {
            // Writes exactly width bytes, zero-filled after the text. The test on k + 1 keeps the
            // last byte zero, so a longer text is cut to width - 1 characters: 255 for images and
            // 79 for objects.
            bytes_.push_back(k < value.size() && k + 1 < width ? value[k] : '\0');
        }
    }
    std::vector<char> &bytes() { return bytes_; }

    // One field of every channel.
    template <typename Field>
    void each(const InstanceSettings &s, Field field) {
        for (int c = 0; c < kChannels; ++c) field(s.channels[c], c);
    }

  private:
    std::vector<char> bytes_;
};

// An absent envelope still takes one byte, 0, to hold its place; a present one is a 1 followed by
// its data.
void writeEnvelope(StreamWriter &out, const std::optional<EnvelopeData> &envelope) {
    out.byte(envelope ? 1 : 0);
    if (envelope) appendEnvelopeData(out.bytes(), *envelope);
}

}  // namespace

// Each part of the block holds six keys per channel, at c * 6 + k. Channel 2, key 3 has position
// 100 - 60 = 40 at index 15 and alpha 0 at index 51. The flags from index 72 on stay zero from the
// initialiser.
SpectrumBlock defaultSpectrumBlock() {
    SpectrumBlock block{};
    for (int c = 0; c < kChannels; ++c) {
        for (int k = 0; k < kKeys; ++k) {
            block[c * kKeys + k] = static_cast<std::uint8_t>(100 - 20 * k);
            block[36 + c * kKeys + k] = k == 0 ? 255 : 0;
        }
    }
    return block;
}

std::vector<char> instanceStream(const InstanceSettings &s) {
    StreamWriter out;
    using C = const ChannelSettings &;
    out.int32(kStreamVersion);
    out.each(s, [&](C c, int) { out.int32(c.compositeMode); });
    out.each(s, [&](C c, int) { out.int32(c.textureType); });
    out.each(s, [&](C c, int) { out.int32(c.textureOpacity); });
    out.each(s, [&](C c, int) { out.int32(c.invertEdge); });
    out.each(s, [&](C c, int) { out.int32(c.edgeOpacity); });
    out.each(s, [&](C c, int) { out.float64(c.edgeThreshold); });
    out.each(s, [&](C c, int) { out.int32(c.negativeImage); });
    out.each(s, [&](C c, int) { out.int32(c.negativeAlpha); });
    out.each(s, [&](C c, int) { out.int32(c.pixelBlending); });
    out.each(s, [&](C c, int) { out.int32(c.widthRepeat); });
    out.each(s, [&](C c, int) { out.int32(c.heightRepeat); });
    out.each(s, [&](C c, int) { out.int32(c.worldCoords); });
    // The three components of a channel stay together: x, y and z of channel 0 come before x of
    // channel 1.
    out.each(s, [&](C c, int) {
        for (double v : c.textureSize) out.float64(v);
    });
    out.each(s, [&](C c, int) {
        for (double v : c.textureCenter) out.float64(v);
    });
    out.each(s, [&](C c, int) {
        for (double v : c.textureVelocity) out.float64(v);
    });
    out.each(s, [&](C c, int) { out.int32(c.textureAxis); });
    out.each(s, [&](C c, int) { out.int32(c.antialiasing); });
    out.each(s, [&](C c, int) { out.float64(c.widthWrap); });
    out.each(s, [&](C c, int) { out.float64(c.heightWrap); });
    out.each(s, [&](C c, int) { out.text(c.textureImage, kImageNameWidth); });
    out.each(s, [&](C c, int) { out.text(c.alphaImage, kImageNameWidth); });
    // The stored image sizes are replaced at init.
    for (int k = 0; k < 4 * kChannels; ++k) out.int32(0);
    out.each(s, [&](C c, int) { out.int32(c.flipImageH); });
    out.each(s, [&](C c, int) { out.int32(c.flipImageV); });
    out.each(s, [&](C c, int) { out.int32(c.flipAlphaH); });
    out.each(s, [&](C c, int) { out.int32(c.flipAlphaV); });
    // The -1 marker is resolved here and does not reach the stream: channel 3 without a chosen
    // source writes 3.
    out.each(s, [&](C c, int i) { out.int32(c.warpSource < 0 ? i : c.warpSource); });
    out.each(s, [&](C c, int) { out.int32(c.warpH); });
    out.each(s, [&](C c, int) { out.int32(c.warpV); });
    out.each(s, [&](C c, int) { out.byte(c.useAlphaSpectrum); });
    out.each(s, [&](C c, int i) {
        // Resolved before the cast, since -1 as a single byte would become 255.
        out.byte(
            static_cast<std::uint8_t>(c.spectrumSourceChannel < 0 ? i : c.spectrumSourceChannel));
    });
    // The current-frame keys (alphas, positions, active flags) are recomputed every frame.
    for (int k = 0; k < 3 * kChannels * kKeys; ++k) out.byte(0);
    // Both entries of one channel are adjacent, as single bytes; the brightness and contrast pairs
    // that follow have the same layout in int32.
    out.each(s, [&](C c, int) { out.byte(c.adjustColor[0]), out.byte(c.adjustColor[1]); });
    out.each(s, [&](C c, int) { out.int32(c.brightness[0]), out.int32(c.brightness[1]); });
    out.each(s, [&](C c, int) { out.int32(c.contrast[0]), out.int32(c.contrast[1]); });
    out.int32(s.hue);
    out.int32(s.lightness);
    out.int32(s.saturation);
    out.each(s, [&](C c, int) { out.text(c.referenceObject, kObjectNameWidth); });
    out.each(s, [&](C c, int) { out.int32(c.ignoreImage); });
    out.each(s, [&](C c, int) { out.int32(c.fixedValue); });
    out.int32(s.spectrumSource);
    // An empty list is replaced before the count is written, so the count is at least 1 and
    // matches the blocks that follow.
    const std::vector<SpectrumBlock> spectra =
        s.spectra.empty() ? std::vector<SpectrumBlock>{defaultSpectrumBlock()} : s.spectra;
    out.int32(static_cast<std::int32_t>(spectra.size()));
    out.int32(s.dynamicMorph);
    for (const SpectrumBlock &block : spectra) {
        for (std::uint8_t b : block) out.byte(b);
    }
    out.each(s, [&](C c, int) { writeEnvelope(out, c.opacityEnv); });
    out.each(s, [&](C c, int) { writeEnvelope(out, c.edgeOpacityEnv); });
    out.each(s, [&](C c, int) { writeEnvelope(out, c.edgeThresholdEnv); });
    out.each(s, [&](C c, int) { writeEnvelope(out, c.velocityEnv); });
    out.each(s, [&](C c, int) { writeEnvelope(out, c.warpEnv); });
    // The two envelopes of the whole instance sit between the channel groups: 30 entries come
    // before them and 6 after, which makes 38.
    writeEnvelope(out, s.colorAdjustEnv);
    writeEnvelope(out, s.spectrumMorphEnv);
    out.each(s, [&](C c, int) { writeEnvelope(out, c.channelEnv); });
    for (const auto &color : s.keyColors) {
        for (std::uint8_t b : color) out.byte(b);
    }
    out.each(s, [&](C c, int) { out.int32(c.alphaSizeEnable); });
    out.each(s, [&](C c, int) {
        for (double v : c.alphaTextureSize) out.float64(v);
    });
    out.each(s, [&](C c, int) {
        for (double v : c.alphaTextureCenter) out.float64(v);
    });
    // bytes() returns a reference, so without the move the whole buffer would be copied. The
    // writer is not used afterwards.
    return std::move(out.bytes());
}

}  // namespace crossplatform
