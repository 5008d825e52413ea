// Signal handlers that only do what is safe in a handler: set a flag, unlink a file whose
// name was copied in beforehand, restore the default action and raise the signal again.
#include "interruption.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

namespace tools {

namespace {

constexpr std::size_t kPathCapacity = 4096;

std::atomic<int> requested{0};
std::atomic<bool> hasPartial{false};
char partialPath[kPathCapacity];
OnInterrupt theMode = OnInterrupt::Stop;

void endNow(int signal) {
    if (hasPartial.load(std::memory_order_acquire)) ::unlink(partialPath);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void onSignal(int signal) {
    if (theMode == OnInterrupt::AskToStop && requested.load() == 0) {
        requested.store(signal);
        return;
    }
    endNow(signal);
}

}  // namespace

void installInterruptionHandlers(OnInterrupt mode) {
    theMode = mode;
    struct sigaction action {};
    action.sa_handler = &onSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &action, nullptr);
}

int interruptionSignal() {
    return requested.load();
}

void endByInterruption() {
    const int signal = requested.load();
    if (signal == 0) return;
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void setPartialFile(const char *path) {
    hasPartial.store(false, std::memory_order_release);
    if (path == nullptr || std::strlen(path) >= kPathCapacity) return;
    std::strcpy(partialPath, path);
    hasPartial.store(true, std::memory_order_release);
}

}  // namespace tools
