// What SIGINT, SIGTERM and SIGHUP do to the tools: the partial output file being written is
// never left behind, and a render can stop between tiles and clean up after itself.
#pragma once

namespace tools {

enum class OnInterrupt {
    Stop,       // remove the partial file and end at once (short runs)
    AskToStop,  // the first signal only sets interruptionSignal(); a second one ends at once
};

void installInterruptionHandlers(OnInterrupt mode);

// The signal that asked the run to stop; 0 when none did.
int interruptionSignal();

// Ends the program by the signal that interrupted it, as a shell expects; nothing when no
// signal did.
void endByInterruption();

// The file a signal removes before the program ends: the one being written under its
// temporary name. One at a time; null clears it.
void setPartialFile(const char *path);

// Keeps `path` registered as the partial file for its scope.
class PartialFileScope {
  public:
    explicit PartialFileScope(const char *path) { setPartialFile(path); }
    ~PartialFileScope() { setPartialFile(nullptr); }
    PartialFileScope(const PartialFileScope &) = delete;
    PartialFileScope &operator=(const PartialFileScope &) = delete;
};

}  // namespace tools
