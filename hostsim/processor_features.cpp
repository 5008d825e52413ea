// Processor features, from cpuid and the system's register-saving mask.
#include "hostsim/processor_features.h"

#if defined(HOSTSIM_HALF_CONVERSION_ASM)
#include <cpuid.h>
#endif

namespace hostsim {
namespace {

#if defined(HOSTSIM_HALF_CONVERSION_ASM)
bool detectHalfConversion() {
    constexpr unsigned kSavesExtendedState = 1u << 27;  // OSXSAVE
    constexpr unsigned kAvx = 1u << 28;
    constexpr unsigned kF16c = 1u << 29;
    constexpr unsigned kNeeded = kSavesExtendedState | kAvx | kF16c;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & kNeeded) != kNeeded) return false;
    // The instruction is VEX-encoded: the system must save the SSE and AVX registers' state.
    constexpr unsigned kSseAndAvxState = 0x6;
    unsigned low = 0, high = 0;
    asm volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (low & kSseAndAvxState) == kSseAndAvxState;
}
#endif

}  // namespace

bool processorConvertsHalves() {
#if defined(HOSTSIM_HALF_CONVERSION_ASM)
    static const bool converts = detectHalfConversion();
    return converts;
#else
    return false;
#endif
}

}  // namespace hostsim
