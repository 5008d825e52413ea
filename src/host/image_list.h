// "LW Image List": the host's images, their names and sizes, and filtered sampling.
#pragma once

#include <cstddef>

#include "host/handles.h"
#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kImageListName = "LW Image List";

// The host fills this table by position, so member order is the contract. Reserved slots must stay
// even though nothing calls them: dropping reserved5 would make prepareAntialiasing call whatever
// sits in slot 5.
struct ImageListService {
    ImageHandle (*first)();                                                          // 0
    // Together with first this walks the list: pass each handle back to get the following one,
    // until a null handle ends it.
    ImageHandle (*next)(ImageHandle image);                                          // 1
    ImageHandle (*load)(const char *fileName);                                       // 2
    const char *(*name)(ImageHandle image);                                          // 3
    const char *(*fileName)(ImageHandle image, int frame);                           // 4
    ReservedSlot reserved5;                                                          // 5
    void (*prepareAntialiasing)(ImageHandle image);                                  // 6
    void (*size)(ImageHandle image, int *width, int *height);                        // 7
    int (*pixelLuma)(ImageHandle image, int column, int row);                        // 8: 0..255
    // The bound in rgb[3] is not enforced, since the parameter is really a pointer; the caller
    // must provide room for three bytes. spotRgb needs three doubles instead, so the buffers are
    // not interchangeable.
    void (*pixelRgb)(ImageHandle image, int column, int row, unsigned char rgb[3]);  // 9
    // Filtered lookups at a pixel position; width 1.0 is one pixel; blend selects interpolation.
    double (*spotLuma)(ImageHandle image, double x, double y, double width, int blend);  // 10
    void (*spotRgb)(ImageHandle image, double x, double y, double width, int blend,
                    double rgb[3]);  // 11
};

// These checks tie names to slot numbers at compile time. They cannot see a wrong parameter list,
// so signatures need checking by hand.
HOST_ASSERT_SLOT(ImageListService, first, 0);
HOST_ASSERT_SLOT(ImageListService, next, 1);
HOST_ASSERT_SLOT(ImageListService, load, 2);
HOST_ASSERT_SLOT(ImageListService, name, 3);
HOST_ASSERT_SLOT(ImageListService, fileName, 4);
HOST_ASSERT_SLOT(ImageListService, prepareAntialiasing, 6);
HOST_ASSERT_SLOT(ImageListService, size, 7);
HOST_ASSERT_SLOT(ImageListService, pixelLuma, 8);
HOST_ASSERT_SLOT(ImageListService, pixelRgb, 9);
HOST_ASSERT_SLOT(ImageListService, spotLuma, 10);
HOST_ASSERT_SLOT(ImageListService, spotRgb, 11);

}  // namespace host
