// Decoding image files into interleaved RGB floats, with OpenImageIO.
#pragma once

#include <string>
#include <vector>

namespace hostsim {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<float> rgb;  // width * height * 3, row 0 at the top, the file's own values
};

// Reads the first subimage of any format OpenImageIO knows. Grey images fill all three
// components; channels past the third (alpha) are ignored. On failure answers false and sets
// `error` to a message naming the file and OpenImageIO's reason.
bool decodeImageFile(const std::string &fileName, DecodedImage &image, std::string &error);

}  // namespace hostsim
