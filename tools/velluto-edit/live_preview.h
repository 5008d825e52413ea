// The live preview beside the main panel: the user's actions go to velluto-edit's preview
// process (preview_server.h) from a worker thread, and each picture it renders is shown when
// it is ready, so the panel never waits for the renderer. Newer changes that arrive while a
// picture is being rendered go together in the next request.
#pragma once

#include <gtk/gtk.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "scratch_folder.h"

namespace edit {

class LivePreview {
  public:
    LivePreview() = default;
    ~LivePreview();
    LivePreview(const LivePreview &) = delete;
    LivePreview &operator=(const LivePreview &) = delete;

    // Starts the preview process: this program with `arguments` (those naming the edited
    // target and module) and the preview server's own; it renders the opening state at once.
    // Answers "" or why there is no preview.
    // Pictures are `width` x `height`; their place is kept from the start.
    std::string start(const std::vector<std::string> &arguments, int width, int height);

    // A JSON array of steps done on the main panel; called on the GTK thread.
    void submit(const std::string &steps);
    // The main panel opens again on these settings, on `page` (an undo, a redo, a failed
    // write): the preview takes them instead of what it had, and changes not yet sent are
    // dropped, as these settings hold them or undo them.
    void reset(const std::vector<char> &stream, int page);
    // A new picture widget showing the latest picture, for a window beside its panel.
    GtkWidget *newView();

  private:
    using Clock = std::chrono::steady_clock;
    struct Shown;  // shared with pictures on their way to the GTK thread
    struct Request {
        std::string steps;  // a group of steps; empty: go back to `reset`
        std::string reset;  // a stream file
        int page = -1;
    };
    void work();
    bool exchange(const std::string &request, std::string &reply);
    void deliver(const std::string &reply, Clock::time_point changed);

    std::unique_ptr<ScratchFolder> folder_;
    int width_ = 0;
    int height_ = 0;
    int process_ = -1;
    int requests_ = -1;  // the process's standard input
    FILE *replies_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<Request> pending_;  // not yet sent
    Clock::time_point oldestPending_;
    bool gone_ = false;  // the process has stopped answering: nothing more is sent
    bool stopping_ = false;
    int resets_ = 0;  // streams handed over so far, each in a file of its own
    std::shared_ptr<Shown> shown_;
};

}  // namespace edit
