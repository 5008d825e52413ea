// Keeps the process's standard error quiet while an image decoder runs.
//
// libpng prints its errors on standard error as well as reporting them to OpenImageIO, which
// hands them on through its API; the image list gives them to its caller in one message, so
// the printed copy would only be noise around it. Standard error is process-wide: anything
// another thread prints meanwhile is lost too, which is why images are loaded before a render
// starts its threads.
#pragma once

namespace hostsim {

class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

  private:
    int saved_ = -1;  // the descriptor standard error had, or -1 when nothing was changed
};

}  // namespace hostsim
