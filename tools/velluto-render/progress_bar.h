// A one-line progress bar on the terminal; silent when standard error is not a terminal.
#pragma once

#include <string>

namespace render {

class ProgressBar {
  public:
    // `enabled`: draw at all (see stderrIsTerminal).
    ProgressBar(std::string label, bool enabled);
    void update(double fraction);
    void finish();

    static bool stderrIsTerminal();

  private:
    std::string label_;
    bool enabled_;
    int lastPercent_ = -1;
};

}  // namespace render
