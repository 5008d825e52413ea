// Reading image files with OpenImageIO: the header first, so that the caller can weigh what
// the image will take, then the pixels, straight into the image's first level.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include <OpenImageIO/imageio.h>

#include "hostsim/image_level.h"

namespace hostsim {

class ImageFileReader {
  public:
    // Opens the file and reads its header (any format OpenImageIO knows; the first subimage).
    // On failure answers false and sets `error` to a message naming the file and the reason.
    bool open(const std::string &fileName, std::string &error);

    int width() const { return width_; }
    int height() const { return height_; }
    // The precision the image is read at: the source's own (a float image that proves to hold
    // only halves is kept as halves, which takes less).
    TexelFormat storageFormat() const { return storage_; }
    // What the decoder itself may hold while reading: at worst the whole image in the
    // file's own layout.
    std::uint64_t decoderBytes() const { return decoderBytes_; }

    // Allocates the first level and decodes into it. Grey images fill all three components;
    // channels past the third (alpha) are ignored; float values are clamped into 0..1.
    bool decodeInto(ImageLevel &level, std::string &error);

  private:
    bool fail(std::string &error, const std::string &reason) const;

    std::unique_ptr<OIIO::ImageInput> input_;
    std::string fileName_;
    int width_ = 0;
    int height_ = 0;
    int channels_ = 0;  // read from the file: 1 (grey), 3, or 4 (the fourth is dropped)
    TexelFormat storage_ = TexelFormat::Float;
    std::uint64_t decoderBytes_ = 0;
};

}  // namespace hostsim
