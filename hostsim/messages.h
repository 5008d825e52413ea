// The stand-in "Info Messages" and "File Request": recorded messages, scripted file choices.
#pragma once

#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "host/messages.h"

namespace hostsim {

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

    // The next file request picks this path (directory and name are split at the last '/' or '\').
    void queueFileChoice(const std::string &fullPath) { fileAnswers_.emplace_back(fullPath); }
    // The next file request is cancelled. With no answer queued, every request is cancelled.
    void queueFileCancel() { fileAnswers_.emplace_back(std::nullopt); }
    const std::vector<std::string> &fileRequestTitles() const { return fileRequestTitles_; }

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
};

}  // namespace hostsim
