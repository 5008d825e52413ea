// The stand-in "Info Messages" and "File Request": recorded messages, scripted file choices.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host/messages.h"

namespace hostsim {

// A file chooser of the user's: given the title and the name and directory the plug-in passed,
// the chosen full path, or none when cancelled.
using FileChooser = std::function<std::optional<std::string>(
    const std::string &title, const std::string &name, const std::string &directory)>;

struct ErrorMessage {
    std::string firstLine;
    std::string secondLine;
};

class Messages {
  public:
    Messages();
    ~Messages();
    Messages(const Messages &) = delete;
    Messages &operator=(const Messages &) = delete;

    const host::MessageService *record() const { return &record_; }
    static host::FileRequestFunction fileRequestFunction() { return &Messages::fileRequestEntry; }

    const std::vector<ErrorMessage> &errors() const { return errors_; }
    void clearErrors() { errors_.clear(); }
    // Drops the messages after the first `count` (those of actions played again).
    void keepFirstErrors(std::size_t count) {
        if (count < errors_.size()) errors_.resize(count);
    }

    // The next file request picks this path (directory and name are split at the last '/' or '\').
    void queueFileChoice(const std::string &fullPath) { fileAnswers_.emplace_back(fullPath); }
    // The next file request is cancelled.
    void queueFileCancel() { fileAnswers_.emplace_back(std::nullopt); }
    // Asked when no answer is queued (a real window's file chooser); without it, cancelled.
    void setFileChooser(FileChooser chooser) { fileChooser_ = std::move(chooser); }
    const std::vector<std::string> &fileRequestTitles() const { return fileRequestTitles_; }
    // A chosen name that exists but is not a regular file (a folder, a pipe, a device) is
    // refused: the request answers "cancelled" and this says why, once; "" when nothing was
    // refused since it was last asked.
    std::string takeRefusedChoice();

    void error(const char *firstLine, const char *secondLine);
    int requestFile(const char *title, char *name, char *directory, char *fullPath, int length);

  private:
    static void errorEntry(const char *firstLine, const char *secondLine);
    static int fileRequestEntry(const char *title, char *name, char *directory, char *fullPath,
                                int length);

    static Messages *active_;
    host::MessageService record_{};
    std::vector<ErrorMessage> errors_;
    std::deque<std::optional<std::string>> fileAnswers_;
    std::vector<std::string> fileRequestTitles_;
    FileChooser fileChooser_;
    std::string refusedChoice_;
};

}  // namespace hostsim
