// The number of CPUs this process may run on: its affinity mask, which taskset and container
// CPU limits narrow, rather than every CPU of the machine.
#pragma once

#include <algorithm>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace hostsim {

inline int usableCpuCount() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
#endif
    // A mask wider than cpu_set_t, or no affinity to ask about.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace hostsim
