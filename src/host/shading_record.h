// The host's record of one shaded sample. Only the fields at fixed byte offsets are named.
#pragma once

#include <cstddef>

namespace host {

// Gives names to the places in the host's memory where a shader reads a sample's geometry and
// writes its surface values. The layout is a binary contract: the unnamed byte areas exist only to
// push later fields to their offsets, so a member may not be added, resized or moved without
// balancing them. The two ints fill the first 8 bytes, which keeps the doubles aligned without
// padding.
struct ShadingRecord {
    int screenX;                    // 0
    int screenY;                    // 4
    double objectPosition[3];       // 8
    double worldPosition[3];        // 32
    double geometricNormal[3];      // 56
    double spotSize;                // 80
    // 88 + 32 = 120, which is where viewCosine has to start.
    unsigned char hostArea88[32];   // 88: host fields the shader does not use
    double viewCosine;              // 120
    double objectDirection[9];      // 128: row by row
    // Nine doubles from 128 end at 200, and these 80 bytes lead on to shadingNormal at 280.
    unsigned char hostArea200[80];  // 200
    double shadingNormal[3];        // 280
    double color[3];                // 304
    double luminosity;              // 328
    double diffuse;                 // 336
    double specular;                // 344
    double reflectivity;            // 352
    double transparency;            // 360
    unsigned char hostArea368[64];  // 368: further host fields
};

static_assert(offsetof(ShadingRecord, screenX) == 0);
static_assert(offsetof(ShadingRecord, screenY) == 4);
static_assert(offsetof(ShadingRecord, objectPosition) == 8);
static_assert(offsetof(ShadingRecord, worldPosition) == 32);
static_assert(offsetof(ShadingRecord, geometricNormal) == 56);
static_assert(offsetof(ShadingRecord, spotSize) == 80);
static_assert(offsetof(ShadingRecord, viewCosine) == 120);
static_assert(offsetof(ShadingRecord, objectDirection) == 128);
static_assert(offsetof(ShadingRecord, shadingNormal) == 280);
static_assert(offsetof(ShadingRecord, color) == 304);
static_assert(offsetof(ShadingRecord, luminosity) == 328);
static_assert(offsetof(ShadingRecord, diffuse) == 336);
static_assert(offsetof(ShadingRecord, specular) == 344);
static_assert(offsetof(ShadingRecord, reflectivity) == 352);
static_assert(offsetof(ShadingRecord, transparency) == 360);

}  // namespace host
