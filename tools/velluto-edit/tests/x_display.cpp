// Xvfb picks a free display itself (-displayfd), so parallel tests never collide.
#include "x_display.h"

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace edit_test {

namespace {

// Runs a virtual X server for the window tests and lets them find, drive and photograph windows on
// it. XDisplay::start has to succeed first: it launches the server, learns its number through a
// pipe and connects this process's GTK to it, which captures and properties then use. Searches and
// key or mouse input go through xdotool in a shell instead, with the display named on the command
// line. Waiting is done by polling against a steady clock, and the surfaces returned are the
// caller's to destroy.
constexpr int kServerStartMilliseconds = 10000;
constexpr auto kPollInterval = std::chrono::milliseconds(50);
// With two poll intervals of sleep per attempt, 40 attempts come to about 4 seconds.
constexpr int kSettleAttempts = 40;
// Longer than GTK shows a button pressed from the keyboard (a quarter second) before it acts.
constexpr int kSettledCaptures = 3;

// Reads one byte at a time up to the newline, so "99\n" gives "99". Polling in slices of 100 ms
// lets the deadline be checked while nothing arrives, and a closed pipe ends the wait at once.
bool readDisplayNumber(int fd, std::string &number) {
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kServerStartMilliseconds);
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, 100) <= 0) continue;
        if (read(fd, &c, 1) != 1) return false;
        if (c == '\n') return !number.empty();
        number += c;
    }
    return false;
}

// xdotool takes a regular expression; a title is matched as it is written ("*look.vlt").
std::string literalPattern(const std::string &text) {
    std::string pattern;
    for (const char c : text) {
        // For example, "*look.vlt" becomes "\*look\.vlt".
        if (std::strchr("\\^$.|?*+()[]{}", c) != nullptr) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

}  // namespace

XDisplay::~XDisplay() {
    // The check matters because kill with 0 or -1 would signal a whole group of processes rather
    // than one server.
    if (server_ > 0) {
        kill(server_, SIGTERM);
        waitpid(server_, nullptr, 0);
    }
}

std::string XDisplay::start() {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return "no pipe for Xvfb";
    server_ = fork();
    if (server_ == 0) {
        close(pipeEnds[0]);
        // The write end stays open across exec, so the server can be told its descriptor by
        // number.
        const std::string fd = std::to_string(pipeEnds[1]);
        freopen("/dev/null", "w", stderr);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0",
               "1024x768x24", static_cast<char *>(nullptr));
        // Reached only if exec failed; _exit skips the exit handlers and buffered output copied
        // from the parent.
        _exit(127);
    }
    // Unless the parent closes its own write end, a server that dies early never causes an end of
    // file, and the reader would sit out the full 10 seconds.
    close(pipeEnds[1]);
    std::string number;
    const bool started = server_ > 0 && readDisplayNumber(pipeEnds[0], number);
    close(pipeEnds[0]);
    if (!started) return "Xvfb could not be started";
    name_ = ":" + number;
    // The environment and the allowed backend must be set before GTK is initialised, because that
    // is when it chooses and opens its display.
    setenv("DISPLAY", name_.c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    gdk_set_allowed_backends("x11");
    if (!gtk_init_check(nullptr, nullptr)) return "GTK cannot open the display " + name_;
    return {};
}

unsigned long XDisplay::findWindow(const std::string &title, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    // The anchors make the whole title count, so a search for "look.vlt" does not find the window
    // titled "*look.vlt".
    const std::string command = "DISPLAY=" + name_ + " xdotool search --onlyvisible --name '^" +
                                literalPattern(title) + "$'";
    // The search runs at least once, even with 0 seconds, which waitUntilGone relies on for a
    // single look.
    do {
        if (FILE *found = popen(command.c_str(), "r")) {
            unsigned long window = 0;
            const int read = std::fscanf(found, "%lu", &window);
            pclose(found);
            if (read == 1 && window != 0) return window;
        }
        std::this_thread::sleep_for(kPollInterval);
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
}

bool XDisplay::waitUntilGone(const std::string &title, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (findWindow(title, 0.0) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(kPollInterval);
    }
    return true;
}

// Sends the message a window manager sends when its close button is pressed, so the program can
// answer it in its own way instead of losing its connection.
void XDisplay::requestClose(unsigned long window) const {
    Display *x = gdk_x11_display_get_xdisplay(gdk_display_get_default());
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(x, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(x, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(x, window, False, NoEventMask, &event);
    // Xlib buffers requests; without the flush the event could stay in this process.
    XFlush(x);
}

cairo_surface_t *XDisplay::capture(unsigned long window) const {
    GdkWindow *foreign = gdk_x11_window_foreign_new_for_display(gdk_display_get_default(), window);
    if (foreign == nullptr) return nullptr;
    const int width = gdk_window_get_width(foreign);
    const int height = gdk_window_get_height(foreign);
    GdkPixbuf *pixels = gdk_pixbuf_get_from_window(foreign, 0, 0, width, height);
    g_object_unref(foreign);
    if (pixels == nullptr) return nullptr;
    // Copying into 32-bit pixels gives the layout differingPixels reads, whatever the pixbuf's own
    // format.
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cr = cairo_create(surface);
    gdk_cairo_set_source_pixbuf(cr, pixels, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    g_object_unref(pixels);
    cairo_surface_flush(surface);
    return surface;
}

// Returns once three captures in a row equal the one before, so after at least 300 ms. A window
// that never settles still yields its latest picture, as does one that can no longer be captured;
// null means that the first capture failed.
cairo_surface_t *XDisplay::captureSettled(unsigned long window) const {
    cairo_surface_t *last = capture(window);
    int unchanged = 0;
    for (int i = 0; i < kSettleAttempts && last != nullptr && unchanged < kSettledCaptures; ++i) {
        std::this_thread::sleep_for(kPollInterval * 2);
        cairo_surface_t *next = capture(window);
        if (next == nullptr) break;
        // A resized window gives -1, which counts as a change and restarts the count.
        unchanged = differingPixels(last, next) == 0 ? unchanged + 1 : 0;
        cairo_surface_destroy(last);
        last = next;
    }
    return last;
}

std::vector<unsigned long> XDisplay::property(unsigned long window, const std::string &name) const {
    Display *x = GDK_DISPLAY_XDISPLAY(gdk_display_get_default());
    // With True, a name no client has registered gives None instead of creating a new atom, and
    // the result is empty.
    const Atom atom = XInternAtom(x, name.c_str(), True);
    std::vector<unsigned long> items;
    if (atom == None) return items;
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long left = 0;
    unsigned char *data = nullptr;
    constexpr long kMostItems = 64;
    if (XGetWindowProperty(x, window, atom, 0, kMostItems, False, AnyPropertyType, &type, &format,
                           &count, &left, &data) == Success &&
        format == 32 && data != nullptr) {
        // Xlib hands 32-bit items as longs.
        const auto *values = reinterpret_cast<const unsigned long *>(data);
        items.assign(values, values + count);
    }
    // Xlib may have allocated data even when the format was not the one wanted, so it is freed
    // outside the branch.
    if (data != nullptr) XFree(data);
    return items;
}

BackgroundRun::BackgroundRun(const std::string &display, const std::vector<std::string> &arguments,
                             const std::string &outputStem) {
    pid_ = fork();
    // The parent, or a failed fork with -1, leaves here; what follows runs only in the child.
    if (pid_ != 0) return;
    setenv("DISPLAY", display.c_str(), 1);
    freopen((outputStem + ".out").c_str(), "w", stdout);
    freopen((outputStem + ".err").c_str(), "w", stderr);
    std::vector<char *> argv;
    for (const std::string &argument : arguments)
        argv.push_back(const_cast<char *>(argument.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so the first argument must be a path to the program. If it
    // cannot be run, wait reports 127.
    execv(argv[0], argv.data());
    _exit(127);
}

BackgroundRun::~BackgroundRun() {
    // Zero seconds means one look, then SIGKILL, so a test that stops early leaves no process
    // behind.
    if (pid_ > 0) wait(0);
}

// Gives the exit code, or -1 if the process was ended by a signal, ran out of time or was already
// collected.
int BackgroundRun::wait(double seconds) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    int status = 0;
    for (;;) {
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            // Once collected, the process id may be reused by the system, so it is forgotten and
            // the destructor cannot signal a stranger.
            pid_ = -1;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (std::chrono::steady_clock::now() >= deadline) break;
        std::this_thread::sleep_for(kPollInterval);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return -1;
}

int xdotool(const std::string &display, const std::string &arguments) {
    const std::string command = "DISPLAY=" + display + " xdotool " + arguments;
    const int raw = std::system(command.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

// Counts the pixels whose colour differs; -1 means the sizes differ, so only 0 says that the
// pictures are equal.
long differingPixels(cairo_surface_t *a, cairo_surface_t *b) {
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    if (width != cairo_image_surface_get_width(b) || height != cairo_image_surface_get_height(b)) {
        return -1;
    }
    cairo_surface_flush(a);
    cairo_surface_flush(b);
    long differing = 0;
    for (int y = 0; y < height; ++y) {
        // The stride is in bytes, so the row offset is added before the cast to 32-bit pixels.
        const auto *rowA = reinterpret_cast<const std::uint32_t *>(
            cairo_image_surface_get_data(a) + y * cairo_image_surface_get_stride(a));
        const auto *rowB = reinterpret_cast<const std::uint32_t *>(
            cairo_image_surface_get_data(b) + y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < width; ++x) {
            // Opaque pixels; the alpha byte is the window system's business.
            if ((rowA[x] & 0xffffffu) != (rowB[x] & 0xffffffu)) ++differing;
        }
    }
    return differing;
}

cairo_surface_t *cropped(cairo_surface_t *surface, int x, int y, int width, int height) {
    cairo_surface_t *part = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t *cr = cairo_create(part);
    // Shifting the source by the negative offset brings its pixel (x, y) to (0, 0): with x = 10,
    // column 10 becomes column 0. Parts beyond the source stay transparent.
    cairo_set_source_surface(cr, surface, -x, -y);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    return part;
}

}  // namespace edit_test
