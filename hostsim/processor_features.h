// What the processor offers beyond the baseline the stand-in is built for, checked once. The
// image lookups take a faster path where it is there and answer the same bits either way.
#pragma once

namespace hostsim {

// Whether vcvtph2ps (F16C) may run: the processor has it and the system saves the registers it
// writes. The lookups reach it through inline assembly, so that no part of the service needs to
// be built for a newer processor.
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__)
#define HOSTSIM_HALF_CONVERSION_ASM 1
#endif
bool processorConvertsHalves();

}  // namespace hostsim
