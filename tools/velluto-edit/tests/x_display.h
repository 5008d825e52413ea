// A private X server (Xvfb) for the window tests, with GDK opened on it in the test process
// so that windows of other processes can be read back pixel for pixel; and running programs
// on it in the background.
#pragma once

#include <cairo.h>

#include <string>
#include <vector>

namespace edit_test {

class XDisplay {
  public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay &) = delete;
    XDisplay &operator=(const XDisplay &) = delete;

    // Starts Xvfb and opens GDK on it; answers "" or why there is no display.
    std::string start();
    const std::string &name() const { return name_; }

    // The first top-level window with exactly this title, waited for up to `seconds`; 0: none.
    unsigned long findWindow(const std::string &title, double seconds) const;
    // Whether no window with this title is on the screen any more, within `seconds`.
    bool waitUntilGone(const std::string &title, double seconds) const;
    // A window property of 32-bit items (such as _MOTIF_WM_HINTS); empty when it has none.
    std::vector<unsigned long> property(unsigned long window, const std::string &name) const;
    // Asks the window to close as a window manager's close button does (WM_DELETE_WINDOW).
    void requestClose(unsigned long window) const;
    // The window's pixels as an ARGB32 surface (to be destroyed by the caller); null on failure.
    cairo_surface_t *capture(unsigned long window) const;
    // Captures until two captures in a row agree: the program has caught up with its input.
    cairo_surface_t *captureSettled(unsigned long window) const;

  private:
    int server_ = -1;  // Xvfb's process id
    std::string name_;
};

// A program started in the background with DISPLAY set; its outputs go to files.
class BackgroundRun {
  public:
    BackgroundRun(const std::string &display, const std::vector<std::string> &arguments,
                  const std::string &outputStem);
    ~BackgroundRun();
    BackgroundRun(const BackgroundRun &) = delete;
    BackgroundRun &operator=(const BackgroundRun &) = delete;

    // The exit status, after waiting up to `seconds`; -1 when it has not ended (it is killed).
    int wait(double seconds);

  private:
    int pid_ = -1;
};

// Runs xdotool with these arguments on the display; answers its exit status.
int xdotool(const std::string &display, const std::string &arguments);

// A copy of the `width` x `height` part of `surface` from (x, y), to be destroyed by the caller.
cairo_surface_t *cropped(cairo_surface_t *surface, int x, int y, int width, int height);

// Pixels that differ between two ARGB32 surfaces of the same size; -1 when the sizes differ.
long differingPixels(cairo_surface_t *a, cairo_surface_t *b);

}  // namespace edit_test
