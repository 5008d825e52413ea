// PNG files are walked chunk by chunk (length, type, data, checksum) up to IEND, reading a
// block at a time; other formats are left to the image library.
#include "image_file_check.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <vector>

namespace render {

namespace {

// Explains in one message why an image file cannot be used, or answers an empty string when it
// finds nothing wrong. imageFileProblem looks at the file itself: its kind first, then, behind a
// PNG signature, each chunk up to IEND. imageLoadProblem instead rewords a reason given by the
// image library. The signature test leaves the stream at byte 8, where the chunk walk starts, so
// the walk must follow it on the same stream.
constexpr std::array<unsigned char, 8> kPngSignature = {0x89, 'P',  'N',  'G',
                                                        '\r', '\n', 0x1a, '\n'};
constexpr std::uint32_t kMaxChunkLength = 0x7fffffffu;  // the format's own limit
// Bounds the memory used, whatever length a chunk claims.
constexpr std::size_t kBlockBytes = 64 * 1024;

// The format's CRC-32 (polynomial 0xEDB88320), over the chunk type and data.
class Crc32 {
  public:
    // May be called repeatedly: the running value carries over, so a chunk fed in blocks gives the
    // same checksum as in one piece.
    void add(const unsigned char *bytes, std::size_t count) {
        static const std::array<std::uint32_t, 256> table = [] {
            std::array<std::uint32_t, 256> t{};
            for (std::uint32_t n = 0; n < 256; ++n) {
                std::uint32_t c = n;
                for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
                t[n] = c;
            }
            return t;
        }();
        for (std::size_t i = 0; i < count; ++i)
            value_ = table[(value_ ^ bytes[i]) & 0xff] ^ (value_ >> 8);
    }
    std::uint32_t value() const { return value_ ^ 0xffffffffu; }

  private:
    std::uint32_t value_ = 0xffffffffu;
};

std::uint32_t bigEndian(const unsigned char *bytes) {
    // Each byte is widened before the shift, since a byte of 0x80 or more shifted by 24 would not
    // fit a signed int. The bytes 0, 0, 1, 0 give 256.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

bool hasPngName(const std::filesystem::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".png";
}

bool startsWithPngSignature(std::ifstream &in) {
    std::array<unsigned char, kPngSignature.size()> head{};
    in.read(reinterpret_cast<char *>(head.data()), head.size());
    // A file shorter than eight bytes fails the count and is not taken for a PNG.
    return in.gcount() == static_cast<std::streamsize>(head.size()) && head == kPngSignature;
}

// "" for a PNG file whose chunks are whole and sound up to IEND.
std::string pngChunkProblem(std::ifstream &in, const std::string &quoted) {
    // Start of the current chunk, kept for the messages.
    std::uint64_t offset = kPngSignature.size();
    std::vector<unsigned char> block(kBlockBytes);
    auto truncated = [&](std::uint64_t at) {
        return quoted + " is a PNG file truncated at byte " + std::to_string(at);
    };
    for (;;) {
        unsigned char header[8];
        in.read(reinterpret_cast<char *>(header), sizeof header);
        // A file that ends cleanly between chunks also lands here, as IEND has not been seen.
        if (in.gcount() != sizeof header) return truncated(offset + in.gcount());
        const std::uint32_t length = bigEndian(header);
        if (length > kMaxChunkLength) {
            return quoted + " is a damaged PNG file (the chunk at byte " + std::to_string(offset) +
                   " claims " + std::to_string(length) + " bytes)";
        }
        Crc32 crc;
        // The checksum covers the type but not the length before it.
        crc.add(header + 4, 4);
        std::uint64_t read = 0;
        while (read < length) {
            // A chunk of 100000 bytes is read as 65536 and then 34464.
            const auto want =
                static_cast<std::streamsize>(std::min<std::uint64_t>(block.size(), length - read));
            in.read(reinterpret_cast<char *>(block.data()), want);
            crc.add(block.data(), static_cast<std::size_t>(in.gcount()));
            read += static_cast<std::uint64_t>(in.gcount());
            if (in.gcount() != want) return truncated(offset + 8 + read);
        }
        unsigned char stored[4];
        in.read(reinterpret_cast<char *>(stored), sizeof stored);
        if (in.gcount() != sizeof stored) return truncated(offset + 8 + length + in.gcount());
        if (bigEndian(stored) != crc.value()) {
            return quoted + " is a damaged PNG file (the chunk at byte " + std::to_string(offset) +
                   " fails its checksum)";
        }
        // IEND ends the walk only after its own checksum has passed; bytes behind it are not read.
        if (std::memcmp(header + 4, "IEND", 4) == 0) return {};
        // Length, type and checksum take 4 bytes each: a first chunk with 13 data bytes moves the
        // offset from 8 to 33.
        offset += 12 + std::uint64_t{length};
    }
}

}  // namespace

std::string imageFileProblem(const std::filesystem::path &file) {
    const std::string quoted = "\"" + file.string() + "\"";
    std::error_code ec;
    // This overload reports through `ec` instead of throwing, and it follows symbolic links, so a
    // link to an image is accepted.
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return quoted + " not found";
    if (std::filesystem::is_directory(status)) return quoted + " is a folder, not an image file";
    // A pipe or a device could block the reader or never end.
    if (!std::filesystem::is_regular_file(status)) return quoted + " is not a regular file";
    std::ifstream in(file, std::ios::binary);
    if (!in) return quoted + " cannot be opened";
    // No signature means no finding, even for a file named .png; imageLoadProblem covers that
    // case.
    if (!startsWithPngSignature(in)) return {};
    return pngChunkProblem(in, quoted);
}

std::string imageLoadProblem(const std::filesystem::path &file, const std::string &libraryReason) {
    const std::string quoted = "\"" + file.string() + "\"";
    // One line, without the image service's own "Cannot read image "<file>": ".
    std::string reason = libraryReason.substr(0, libraryReason.find('\n'));
    const std::string servicePrefix = "Cannot read image " + quoted + ": ";
    // rfind from position 0 matches only at the start, so the same words later in the reason stay.
    if (reason.rfind(servicePrefix, 0) == 0) reason.erase(0, servicePrefix.size());
    std::ifstream in(file, std::ios::binary);
    if (in && hasPngName(file) && !startsWithPngSignature(in)) {
        return quoted + " is not a PNG file (it does not start like one)";
    }
    // Refusals that are not about the file's bytes (the memory budget) name it already.
    return reason.find(file.string()) != std::string::npos ? reason : quoted + ": " + reason;
}

}  // namespace render
