// The status line is rewritten in place with a carriage return and an erase to the end of
// the line; a log line first erases it, then it comes back underneath.
#include "job_console.h"

namespace render {

namespace {
constexpr const char *kEraseLine = "\r\x1b[K";
}

JobConsole::JobConsole(bool status, std::FILE *log, std::FILE *terminal)
    : status_(status), log_(log), terminal_(terminal) {}

JobConsole::~JobConsole() {
    clearStatus();
}

void JobConsole::eraseStatus() {
    if (shown_.empty()) return;
    std::fputs(kEraseLine, terminal_);
    std::fflush(terminal_);
}

void JobConsole::setStatus(const std::string &text) {
    if (!status_) return;
    std::lock_guard lock(mutex_);
    shown_ = text;
    std::fprintf(terminal_, "%s%s", kEraseLine, shown_.c_str());
    std::fflush(terminal_);
}

void JobConsole::clearStatus() {
    if (!status_) return;
    std::lock_guard lock(mutex_);
    eraseStatus();
    shown_.clear();
}

void JobConsole::log(const std::string &line) {
    std::lock_guard lock(mutex_);
    eraseStatus();
    std::fprintf(log_, "%s\n", line.c_str());
    std::fflush(log_);
    if (!shown_.empty()) {
        std::fputs(shown_.c_str(), terminal_);
        std::fflush(terminal_);
    }
}

}  // namespace render
