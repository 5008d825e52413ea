// What a render job tells its user: one log line per finished frame on standard output (a
// pipe, a file or a terminal alike, flushed at once so that a farm's log follows the job),
// and on a terminal a status line on standard error that the log lines pass above. The
// writer thread logs while the main thread draws, so both go through here.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>

namespace render {

class JobConsole {
  public:
    // `status`: draw the status line at all (standard error is a terminal).
    JobConsole(bool status, std::FILE *log = stdout, std::FILE *terminal = stderr);
    ~JobConsole();  // ends a status line left drawn
    JobConsole(const JobConsole &) = delete;
    JobConsole &operator=(const JobConsole &) = delete;

    bool showsStatus() const { return status_; }
    // Replaces the status line's text; kept and redrawn below each log line.
    void setStatus(const std::string &text);
    void clearStatus();
    void log(const std::string &line);

  private:
    void eraseStatus();

    std::mutex mutex_;
    bool status_;
    std::FILE *log_;
    std::FILE *terminal_;
    std::string shown_;  // the status line on screen; empty: none
};

}  // namespace render
