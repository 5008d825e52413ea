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
    std::string start(const std::vector<std::string> &arguments);

    // Where a preset saved again by the preview process goes (not the user's file).
    std::string discardedSaves() const;
    // A JSON array of steps done on the main panel; called on the GTK thread.
    void submit(const std::string &steps);
    // A new picture widget showing the latest picture, for a window beside its panel.
    GtkWidget *newView();

  private:
    using Clock = std::chrono::steady_clock;
    struct Shown;  // shared with pictures on their way to the GTK thread
    void work();
    bool exchange(const std::string &request, std::string &reply);

    std::filesystem::path folder_;
    int process_ = -1;
    int requests_ = -1;  // the process's standard input
    FILE *replies_ = nullptr;
    std::thread worker_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<std::string> pending_;  // step arrays not yet sent
    Clock::time_point oldestPending_;
    bool stopping_ = false;
    std::shared_ptr<Shown> shown_;
};

}  // namespace edit
