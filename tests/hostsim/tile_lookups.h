// A check shared by the image tests: a repeated texture's tile is the image itself, so a
// lookup whole periods away answers what the same place in the image answers.
#pragma once

#include <gtest/gtest.h>

#include <span>

#include "host/image_list.h"

// Whether the luminance and colour lookups at `x`, `y` with filter `width` answer bit for bit
// what each of `shifts` (whole periods, x and y) away answers.
inline ::testing::AssertionResult answersAsItsTiles(const host::ImageListService &service,
                                                    host::ImageHandle image, double x, double y,
                                                    double width, int blend,
                                                    std::span<const double[2]> shifts) {
    const double luma = service.spotLuma(image, x, y, width, blend);
    double rgb[3];
    service.spotRgb(image, x, y, width, blend, rgb);
    for (const auto &shift : shifts) {
        const double sx = x + shift[0], sy = y + shift[1];
        const double shiftedLuma = service.spotLuma(image, sx, sy, width, blend);
        double shifted[3];
        service.spotRgb(image, sx, sy, width, blend, shifted);
        if (shiftedLuma != luma || shifted[0] != rgb[0] || shifted[1] != rgb[1] ||
            shifted[2] != rgb[2]) {
            return ::testing::AssertionFailure()
                   << "at " << x << ", " << y << " width " << width << ": luminance " << luma
                   << ", colour " << rgb[0] << " " << rgb[1] << " " << rgb[2] << "; at " << sx
                   << ", " << sy << ": luminance " << shiftedLuma << ", colour " << shifted[0]
                   << " " << shifted[1] << " " << shifted[2];
        }
    }
    return ::testing::AssertionSuccess();
}
