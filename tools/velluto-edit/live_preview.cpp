// The process answers each request line with one line; the worker is the only one that talks
// to it. Pictures reach the GTK thread through an idle callback, which is the only place that
// touches the widgets.
#include "live_preview.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern char **environ;

namespace edit {

namespace {

using nlohmann::json;

constexpr int kReplyFd = 3;  // the preview process answers here; its standard output is free
constexpr const char *kTimingVariable = "VELLUTO_EDIT_PREVIEW_LOG";

bool writeBytes(const std::filesystem::path &path, const std::vector<char> &bytes) {
    FILE *file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    // No bytes: a new instance's settings (a file that did not exist yet).
    const bool wrote =
        bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes what stdio still buffers, so a full disk may show only here; fclose()
    // therefore runs whatever the write gave.
    return std::fclose(file) == 0 && wrote;
}

bool writeAll(int fd, const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

// One reply line, read a byte at a time (replies are short): a signal that interrupts the wait
// is no end of the reply, as it would be for a stdio stream.
bool readLine(int fd, std::string &line) {
    line.clear();
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(fd, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        // 0 is the end of the pipe: it can come once the process is gone, because start() closes
        // its own copy of the writing end. A line cut off there counts as no reply.
        if (got <= 0) return false;
        line += c;
        if (c == '\n') return true;
    }
}

}  // namespace

// State shared by the LivePreview and idle callbacks still queued, which may run after it is gone.
// `mutex` guards every field; `latest` and each entry of `views` hold one reference.
struct LivePreview::Shown {
    std::mutex mutex;
    std::vector<GtkWidget *> views;  // alive picture widgets
    GdkPixbuf *latest = nullptr;
    std::string problem;  // the last picture's fault, shown as the views' tooltip
};

namespace {

// One result on its way from the worker to the GTK thread: allocated in deliver(), freed by the
// idle callback that shows it.
struct Delivery {
    std::shared_ptr<void> keep;
    GdkPixbuf *picture = nullptr;
    std::string problem;
    std::chrono::steady_clock::time_point changed;
};

}  // namespace

LivePreview::~LivePreview() {
    {
        // Set under the lock, so the worker cannot miss it between testing its condition and going
        // to sleep.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    // A picture no one will see is not waited for: the process stops, and the worker's
    // exchange with it ends at once (its files go with the folder below).
    if (process_ > 0) ::kill(process_, SIGTERM);
    // Comes before the pipes are closed, as the worker may still be reading or writing on them.
    if (worker_.joinable()) worker_.join();
    if (requests_ >= 0) ::close(requests_);
    if (replies_ != nullptr) std::fclose(replies_);
    if (process_ > 0) {
        int status = 0;
        ::waitpid(process_, &status, 0);
    }
    if (shown_) {
        std::lock_guard<std::mutex> lock(shown_->mutex);
        for (GtkWidget *view : shown_->views) {
            // Has to come before the unref: dropping the last reference would emit "destroy", and
            // the handler would lock the mutex held here a second time.
            g_signal_handlers_disconnect_by_data(view, shown_.get());
            g_object_unref(view);
        }
        shown_->views.clear();
        if (shown_->latest != nullptr) g_object_unref(shown_->latest);
        shown_->latest = nullptr;
    }
}

// Answers an empty string on success, else the problem. Makes two pipes, runs this same program
// with `--preview-server` and the scratch folder, and starts the worker last, when all it uses is
// in place.
std::string LivePreview::start(const std::vector<std::string> &arguments, int width, int height) {
    width_ = width;
    height_ = height;
    folder_ = std::make_unique<ScratchFolder>("velluto-edit-preview");
    if (folder_->path().empty()) return "cannot make a folder for the preview";
    int toProcess[2];
    int fromProcess[2];
    // Close-on-exec, so the child keeps only the copies made below; if it held the writing end of
    // its own input, it would never see that input end.
    if (::pipe2(toProcess, O_CLOEXEC) != 0) return "cannot talk to the preview process";
    if (::pipe2(fromProcess, O_CLOEXEC) != 0) {
        ::close(toProcess[0]);
        ::close(toProcess[1]);
        return "cannot talk to the preview process";
    }
    std::vector<std::string> words{"velluto-edit"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"--preview-server", folder_->path().string()});
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // This copy is made first: should the pipe itself have got descriptor 3, it is already on
    // standard input when the next action overwrites it.
    posix_spawn_file_actions_adddup2(&actions, toProcess[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromProcess[1], kReplyFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    // /proc/self/exe is the running program, wherever it lies. posix_spawn gives its error as the
    // result, not in errno.
    const int spawned =
        posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(toProcess[0]);
    ::close(fromProcess[1]);
    if (spawned != 0) {
        ::close(toProcess[1]);
        ::close(fromProcess[0]);
        return "cannot start the preview process";
    }
    process_ = pid;
    requests_ = toProcess[1];
    replies_ = ::fdopen(fromProcess[0], "r");
    shown_ = std::make_shared<Shown>();
    // Needs `requests_` set above, or submit() would return at once. The worker sends this as
    // {"groups":[[]]}.
    submit("[]");  // the opening settings
    worker_ = std::thread([this] { work(); });
    return {};
}

// Queues a change and returns without waiting for the process. `steps` has to be valid JSON,
// because the worker parses it with the throwing form of parse().
void LivePreview::submit(const std::string &steps) {
    if (requests_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The worker has ended by then, so the queue would only grow.
        if (gone_) return;
        // Later changes keep the time of the first one waiting, so the reported delay is that of
        // the longest wait.
        if (pending_.empty()) oldestPending_ = Clock::now();
        pending_.push_back({steps, {}, -1});
    }
    wake_.notify_all();
}

// Sends a whole stream instead of steps: it is written to a file, whose path goes to the process
// together with `page`. When the file cannot be written, the queue stays as it was.
void LivePreview::reset(const std::vector<char> &stream, int page) {
    if (requests_ < 0) return;
    // A file the process has not read yet is never written over.
    const std::filesystem::path file =
        folder_->path() / ("reset-" + std::to_string(resets_++) + ".stream");
    if (!writeBytes(file, stream)) {
        std::fprintf(stderr, "velluto-edit: preview: %s: cannot be written\n", file.c_str());
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (gone_) return;
        // Changes not yet sent are dropped, so this request stands first; those submitted later
        // queue behind it.
        pending_.clear();
        oldestPending_ = Clock::now();
        pending_.push_back({{}, file.string(), page});
    }
    wake_.notify_all();
}

GtkWidget *LivePreview::newView() {
    GtkWidget *view = gtk_image_new();
    // Turns the floating reference into an owned one, given back by the "destroy" handler or the
    // destructor.
    g_object_ref_sink(view);
    // The window has its size before the first picture comes.
    gtk_widget_set_size_request(view, width_, height_);
    if (shown_) {
        std::lock_guard<std::mutex> lock(shown_->mutex);
        if (shown_->latest != nullptr) gtk_image_set_from_pixbuf(GTK_IMAGE(view), shown_->latest);
        shown_->views.push_back(view);
        // A window that goes takes its picture along; later pictures skip it.
        g_signal_connect(view, "destroy", G_CALLBACK(+[](GtkWidget *gone, gpointer data) {
                             auto *shown = static_cast<Shown *>(data);
                             std::lock_guard<std::mutex> held(shown->mutex);
                             std::erase(shown->views, gone);
                             g_object_unref(gone);
                         }),
                         shown_.get());
    }
    return view;
}

bool LivePreview::exchange(const std::string &request, std::string &reply) {
    if (!writeAll(requests_, request + "\n")) return false;
    // Only the descriptor of `replies_` is read, never its stdio buffer, so the two cannot get out
    // of step.
    return readLine(::fileno(replies_), reply);
}

void LivePreview::work() {
    for (;;) {
        std::vector<Request> batch;
        Clock::time_point changed;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            // Stopping goes before waiting requests, which are dropped.
            if (stopping_) return;
            // A going back is sent alone; changes that came together go together.
            std::size_t taken = 1;
            if (pending_.front().reset.empty()) {
                while (taken < pending_.size() && pending_[taken].reset.empty()) ++taken;
            }
            batch.assign(pending_.begin(), pending_.begin() + static_cast<long>(taken));
            pending_.erase(pending_.begin(), pending_.begin() + static_cast<long>(taken));
            changed = oldestPending_;
            // Requests left over are timed from here; with none left, the next submit() or reset()
            // sets the time anew.
            oldestPending_ = Clock::now();
        }
        json request;
        if (!batch.front().reset.empty()) {
            request = {{"reset", batch.front().reset}, {"page", batch.front().page}};
        } else {
            json groups = json::array();
            // Each submitted change stays a group of its own: two that waited together go as
            // {"groups":[first,second]}.
            for (const Request &each : batch) groups.push_back(json::parse(each.steps));
            request = {{"groups", groups}};
        }
        std::string reply;
        // The lock is free during the exchange, so submit() and reset() do not wait for a picture;
        // changes they queue meanwhile can go together in the next batch.
        const bool answered = exchange(request.dump(), reply);
        bool stopping = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            gone_ = !answered;
            stopping = stopping_;
        }
        wake_.notify_all();
        if (!answered) {
            // Stopped by this program on its way out, or ended by itself.
            if (!stopping) std::fprintf(stderr, "velluto-edit: the live preview has stopped\n");
            return;
        }
        deliver(reply, changed);
    }
}

void LivePreview::deliver(const std::string &reply, Clock::time_point changed) {
    // Text that does not parse becomes a discarded value, which is no object and so ends up as a
    // problem below.
    const json answer = json::parse(reply, nullptr, false);
    auto *delivery = new Delivery;
    // Keeps the shared state alive: if the preview is destroyed before the callback runs, the
    // callback finds `views` empty instead of freed memory.
    delivery->keep = shown_;
    delivery->changed = changed;
    if (answer.is_object() && answer.contains("picture")) {
        GError *failure = nullptr;
        const std::string path = answer["picture"].get<std::string>();
        // Decoded on the worker, before the next request goes out, so the GTK thread only has to
        // show it.
        delivery->picture = gdk_pixbuf_new_from_file(path.c_str(), &failure);
        if (failure != nullptr) {
            delivery->problem = failure->message;
            g_error_free(failure);
        }
    } else {
        delivery->problem = answer.is_object() && answer.contains("error")
                                ? answer["error"].get<std::string>()
                                : "the preview process answered \"" + reply + "\"";
    }
    // g_idle_add() may be called from any thread; the callback then runs in the main loop.
    g_idle_add(
        [](gpointer data) {
            auto *delivered = static_cast<Delivery *>(data);
            auto shown = std::static_pointer_cast<Shown>(delivered->keep);
            {
                std::lock_guard<std::mutex> lock(shown->mutex);
                shown->problem = delivered->problem;
                // The reference moves from the delivery to `latest`. Without a picture the old one
                // stays in the views and only the tooltip changes.
                if (delivered->picture != nullptr) {
                    if (shown->latest != nullptr) g_object_unref(shown->latest);
                    shown->latest = delivered->picture;
                }
                for (GtkWidget *view : shown->views) {
                    if (delivered->picture != nullptr) {
                        gtk_image_set_from_pixbuf(GTK_IMAGE(view), delivered->picture);
                    }
                    // Null clears the tooltip that an earlier fault left.
                    gtk_widget_set_tooltip_text(
                        view, shown->problem.empty() ? nullptr : shown->problem.c_str());
                }
            }
            if (!delivered->problem.empty()) {
                std::fprintf(stderr, "velluto-edit: preview: %s\n", delivered->problem.c_str());
            }
            if (std::getenv(kTimingVariable) != nullptr) {
                // Covers the whole way since the change: the queue, the process, loading the
                // picture and the wait for the main loop.
                const auto elapsed = std::chrono::duration<double, std::milli>(
                    std::chrono::steady_clock::now() - delivered->changed);
                std::fprintf(stderr, "velluto-edit: preview shown %.1f ms after the change\n",
                             elapsed.count());
            }
            delete delivered;
            return G_SOURCE_REMOVE;
        },
        delivery);
}

}  // namespace edit
