// A sampling profile of one stretch of a benchmark: SIGPROF at a fixed rate of the process's CPU
// time, each sample sorted by where the interrupted thread was: in a loaded module's code, in a
// stretch a thread has marked (a call into a service, say), or elsewhere. Unlike reading a clock
// around every call, it adds nothing to the code it measures but the marks, which cost a store
// each.
//
// Linux on x86-64 only (the interrupted address comes from the signal's machine context);
// elsewhere a profile takes no samples.
#pragma once

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <string>

#if defined(__linux__) && defined(__x86_64__)
#include <link.h>
#include <sys/time.h>
#include <ucontext.h>
#define BENCH_SAMPLING_PROFILE 1
#endif

namespace bench {

// Addresses [begin, end) of a module's executable segments.
struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;
    bool contains(std::uintptr_t address) const { return address >= begin && address < end; }
};

#if defined(BENCH_SAMPLING_PROFILE)
// The executable segments of the first loaded module whose path contains `name`, as one range
// from the lowest to the highest; empty when none is loaded.
inline CodeRange loadedCode(const std::string &name) {
    struct Search {
        const std::string *name;
        CodeRange range;
    } search{&name, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *info, std::size_t, void *data) {
            auto *s = static_cast<Search *>(data);
            if (info->dlpi_name == nullptr ||
                std::strstr(info->dlpi_name, s->name->c_str()) == nullptr) {
                return 0;
            }
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = info->dlpi_phdr[i];
                if (segment.p_type != PT_LOAD || (segment.p_flags & PF_X) == 0) continue;
                const std::uintptr_t begin = info->dlpi_addr + segment.p_vaddr;
                const std::uintptr_t end = begin + segment.p_memsz;
                if (s->range.begin == 0 || begin < s->range.begin) s->range.begin = begin;
                if (end > s->range.end) s->range.end = end;
            }
            return s->range.end != 0 ? 1 : 0;
        },
        &search);
    return search.range;
}
#else
inline CodeRange loadedCode(const std::string &) {
    return {};
}
#endif

// Set while this thread runs a marked stretch; see ProfileMark.
inline thread_local volatile std::sig_atomic_t markedStretch = 0;

struct ProfileMark {
    ProfileMark() { markedStretch = 1; }
    ~ProfileMark() { markedStretch = 0; }
    ProfileMark(const ProfileMark &) = delete;
    ProfileMark &operator=(const ProfileMark &) = delete;
};

// One profile at a time, process-wide: start, run what is measured, stop.
class SamplingProfile {
  public:
    struct Counts {
        std::uint64_t total = 0;
        std::uint64_t marked = 0;    // in a marked stretch, wherever the code
        std::uint64_t inModule = 0;  // in the module's code, outside marked stretches
        std::uint64_t inLibm = 0;    // in the mathematics library, outside marked stretches
    };

    // `interval` is CPU time between samples; the kernel may round it up to its tick.
    static void start(CodeRange module, CodeRange libm, int intervalMicroseconds) {
        module_ = module;
        libm_ = libm;
        for (auto *c : {&total_, &marked_, &inModule_, &inLibm_}) c->store(0);
#if defined(BENCH_SAMPLING_PROFILE)
        struct sigaction action {};
        action.sa_sigaction = &onSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, nullptr);
        itimerval timer{};
        timer.it_interval.tv_usec = intervalMicroseconds;
        timer.it_value.tv_usec = intervalMicroseconds;
        setitimer(ITIMER_PROF, &timer, nullptr);
#else
        (void)intervalMicroseconds;
#endif
    }

    static std::uint64_t samplesSoFar() {
        return total_.load();
    }

    static Counts stop() {
#if defined(BENCH_SAMPLING_PROFILE)
        const itimerval off{};
        setitimer(ITIMER_PROF, &off, nullptr);
        signal(SIGPROF, SIG_IGN);  // one already on its way lands nowhere
#endif
        return {total_.load(), marked_.load(), inModule_.load(), inLibm_.load()};
    }

  private:
#if defined(BENCH_SAMPLING_PROFILE)
    static void onSample(int, siginfo_t *, void *context) {
        const auto *machine = static_cast<const ucontext_t *>(context);
        const auto address = static_cast<std::uintptr_t>(machine->uc_mcontext.gregs[REG_RIP]);
        total_.fetch_add(1, std::memory_order_relaxed);
        if (markedStretch != 0) {
            marked_.fetch_add(1, std::memory_order_relaxed);
        } else if (module_.contains(address)) {
            inModule_.fetch_add(1, std::memory_order_relaxed);
        } else if (libm_.contains(address)) {
            inLibm_.fetch_add(1, std::memory_order_relaxed);
        }
    }
#endif

    static inline CodeRange module_{};
    static inline CodeRange libm_{};
    static inline std::atomic<std::uint64_t> total_{0};
    static inline std::atomic<std::uint64_t> marked_{0};
    static inline std::atomic<std::uint64_t> inModule_{0};
    static inline std::atomic<std::uint64_t> inLibm_{0};
};

}  // namespace bench
