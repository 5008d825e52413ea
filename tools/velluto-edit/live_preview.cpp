// The process answers each request line with one line; the worker is the only one that talks
// to it. Pictures reach the GTK thread through an idle callback, which is the only place that
// touches the widgets.
#include "live_preview.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

extern char **environ;

namespace edit {

namespace {

using nlohmann::json;

constexpr int kReplyFd = 3;  // the preview process answers here; its standard output is free
constexpr const char *kTimingVariable = "VELLUTO_EDIT_PREVIEW_LOG";

// Several requests become one: their steps in order.
std::string joined(const std::vector<std::string> &arrays) {
    json steps = json::array();
    for (const std::string &array : arrays) {
        for (const json &step : json::parse(array)) steps.push_back(step);
    }
    return steps.dump();
}

bool writeAll(int fd, const std::string &text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

}  // namespace

struct LivePreview::Shown {
    std::mutex mutex;
    std::vector<GtkWidget *> views;  // alive picture widgets
    GdkPixbuf *latest = nullptr;
    std::string problem;  // the last picture's fault, shown as the views' tooltip
};

namespace {

struct Delivery {
    std::shared_ptr<void> keep;
    GdkPixbuf *picture = nullptr;
    std::string problem;
    std::chrono::steady_clock::time_point changed;
};

}  // namespace

LivePreview::~LivePreview() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    if (requests_ >= 0) ::close(requests_);
    if (replies_ != nullptr) std::fclose(replies_);
    if (process_ > 0) {
        int status = 0;
        ::waitpid(process_, &status, 0);
    }
    if (shown_) {
        std::lock_guard<std::mutex> lock(shown_->mutex);
        for (GtkWidget *view : shown_->views) g_object_unref(view);
        shown_->views.clear();
        if (shown_->latest != nullptr) g_object_unref(shown_->latest);
        shown_->latest = nullptr;
    }
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

std::string LivePreview::start(const std::vector<std::string> &arguments) {
    char pattern[] = "/tmp/velluto-edit-preview-XXXXXX";
    if (::mkdtemp(pattern) == nullptr) return "cannot make a folder for the preview";
    folder_ = pattern;
    int toProcess[2];
    int fromProcess[2];
    if (::pipe2(toProcess, O_CLOEXEC) != 0) return "cannot talk to the preview process";
    if (::pipe2(fromProcess, O_CLOEXEC) != 0) {
        ::close(toProcess[0]);
        ::close(toProcess[1]);
        return "cannot talk to the preview process";
    }
    std::vector<std::string> words{"velluto-edit"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    words.insert(words.end(), {"--preview-server", folder_.string()});
    std::vector<char *> argv;
    for (std::string &word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, toProcess[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, fromProcess[1], kReplyFd);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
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
    submit("[]");  // the opening state
    worker_ = std::thread([this] { work(); });
    return {};
}

std::string LivePreview::discardedSaves() const {
    return (folder_ / "discarded-save.vlt").string();
}

void LivePreview::submit(const std::string &steps) {
    if (requests_ < 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (pending_.empty()) oldestPending_ = Clock::now();
        pending_.push_back(steps);
    }
    wake_.notify_all();
}

GtkWidget *LivePreview::newView() {
    GtkWidget *view = gtk_image_new();
    g_object_ref_sink(view);
    if (shown_) {
        std::lock_guard<std::mutex> lock(shown_->mutex);
        if (shown_->latest != nullptr) gtk_image_set_from_pixbuf(GTK_IMAGE(view), shown_->latest);
        shown_->views.push_back(view);
    }
    return view;
}

bool LivePreview::exchange(const std::string &request, std::string &reply) {
    if (!writeAll(requests_, request + "\n")) return false;
    char *line = nullptr;
    std::size_t size = 0;
    const ssize_t length = ::getline(&line, &size, replies_);
    if (length > 0) reply.assign(line, static_cast<std::size_t>(length));
    std::free(line);
    return length > 0;
}

void LivePreview::work() {
    for (;;) {
        std::vector<std::string> batch;
        Clock::time_point changed;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
            if (stopping_) return;
            batch.swap(pending_);
            changed = oldestPending_;
        }
        std::string reply;
        if (!exchange(joined(batch), reply)) return;  // the process is gone
        const json answer = json::parse(reply, nullptr, false);
        auto *delivery = new Delivery;
        delivery->keep = shown_;
        delivery->changed = changed;
        if (answer.is_object() && answer.contains("picture")) {
            GError *failure = nullptr;
            const std::string path = answer["picture"].get<std::string>();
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
        g_idle_add(
            [](gpointer data) {
                auto *delivered = static_cast<Delivery *>(data);
                auto shown = std::static_pointer_cast<Shown>(delivered->keep);
                {
                    std::lock_guard<std::mutex> lock(shown->mutex);
                    shown->problem = delivered->problem;
                    if (delivered->picture != nullptr) {
                        if (shown->latest != nullptr) g_object_unref(shown->latest);
                        shown->latest = delivered->picture;
                    }
                    for (GtkWidget *view : shown->views) {
                        if (delivered->picture != nullptr) {
                            gtk_image_set_from_pixbuf(GTK_IMAGE(view), delivered->picture);
                        }
                        gtk_widget_set_tooltip_text(
                            view, shown->problem.empty() ? nullptr : shown->problem.c_str());
                    }
                }
                if (!delivered->problem.empty()) {
                    std::fprintf(stderr, "velluto-edit: preview: %s\n", delivered->problem.c_str());
                }
                if (std::getenv(kTimingVariable) != nullptr) {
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
}

}  // namespace edit
