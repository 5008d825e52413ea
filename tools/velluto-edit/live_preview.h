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
#include <optional>
#include <string>
#include <thread>
#include <vector>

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

    // Where a preset saved again by the preview process goes (not the user's file).
    std::string discardedSaves() const;
    // A JSON array of steps done on the main panel; called on the GTK thread. A `change`
    // (not a look at another page) can be undone.
    void submit(const std::string &steps, bool change = true);
    // Undo: waits for the changes sent so far, then goes back to the state before the last
    // one, here and in the preview process. Answers that state's stream; none when there is
    // nothing to undo. `unchanged` tells whether that is the opening state.
    std::optional<std::vector<char>> undo(bool &unchanged);
    // A new picture widget showing the latest picture, for a window beside its panel.
    GtkWidget *newView();

  private:
    using Clock = std::chrono::steady_clock;
    struct Shown;  // shared with pictures on their way to the GTK thread
    struct Request {
        std::string steps;  // a group of steps; empty: go back to `reset`
        bool change = true;
        std::string reset;
    };
    void work();
    bool exchange(const std::string &request, std::string &reply);
    void deliver(const std::string &reply, Clock::time_point changed);

    std::filesystem::path folder_;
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
    bool busy_ = false;  // a request is with the process
    bool gone_ = false;  // the process has stopped answering
    bool stopping_ = false;
    // The saved states: the opening one, then one after each change; the last is the present.
    std::vector<std::string> history_;
    std::shared_ptr<Shown> shown_;
};

}  // namespace edit
