// A magenta and grey checkerboard: plainly no texture anyone painted, in previews and renders.
#include "hostsim/placeholder_image.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace hostsim {

namespace {

// Builds an RGB checkerboard in memory, three bytes a pixel in rows from the top, and hands it to
// the image list under the missing file's name.
constexpr int kSquare = 8;
constexpr std::uint8_t kMagenta[3] = {255, 0, 255};
constexpr std::uint8_t kGrey[3] = {64, 64, 64};

}  // namespace

host::ImageHandle addPlaceholderImage(ImageList &list, const std::string &fileName, int width,
                                      int height) {
    // Without a usable size there are no pixels to build, so the list gets null data and its
    // answer is passed on.
    if (width <= 0 || height <= 0) return list.addBytes(fileName, fileName, 0, 0, nullptr);
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * 3);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Squares alternate both ways: (8, 0) gives 1 + 0, odd, so grey; (8, 8) gives 2,
            // magenta.
            const std::uint8_t *color = ((x / kSquare + y / kSquare) % 2 == 0) ? kMagenta : kGrey;
            std::uint8_t *pixel = &rgb[(static_cast<std::size_t>(y) * width + x) * 3];
            for (int i = 0; i < 3; ++i) pixel[i] = color[i];
        }
    }
    return list.addBytes(std::filesystem::path(fileName).filename().string(), fileName, width,
                         height, rgb.data());
}

}  // namespace hostsim
