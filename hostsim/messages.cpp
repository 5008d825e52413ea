// The stand-in "Info Messages" and "File Request".
#include "hostsim/messages.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <utility>

#include "hostsim/host.h"

namespace hostsim {

namespace {

// Copies as much of `text` as fits in `length` bytes, always terminated.
void copyBounded(char *buffer, int length, const std::string &text) {
    if (buffer == nullptr || length <= 0) return;
    // One byte is kept for the terminator: with length 4, "abcdef" becomes "abc".
    const std::size_t count = std::min(text.size(), static_cast<std::size_t>(length - 1));
    std::memcpy(buffer, text.data(), count);
    buffer[count] = '\0';
}

// "" when the plug-in may be handed `path`: a name that does not exist yet (to be saved) or a
// regular file; else why not. The plug-in would wait on a pipe, or read a device without end.
std::string choiceProblem(const std::string &path) {
    std::error_code ec;
    // The error_code overload reports a failed lookup without throwing. Links are followed, so a
    // link is judged by its target.
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (!std::filesystem::exists(status) || std::filesystem::is_regular_file(status)) return "";
    return "\"" + path +
           "\": " + (std::filesystem::is_directory(status) ? "a folder" : "not a regular file");
}

}  // namespace

// The object that the static entries forward to, as plain function pointers carry no object. While
// it is null, errors are dropped and file requests answer 0.
Messages *Messages::active_ = nullptr;

Messages::Messages() {
    record_.error = &Messages::errorEntry;
    // The newest instance takes over from an earlier one.
    active_ = this;
}

Messages::~Messages() {
    // An older instance destroyed after a newer one was made must not disconnect the newer one.
    if (active_ == this) active_ = nullptr;
}

void Messages::error(const char *firstLine, const char *secondLine) {
    errors_.push_back(
        {firstLine == nullptr ? "" : firstLine, secondLine == nullptr ? "" : secondLine});
}

int Messages::requestFile(const char *title, char *name, char *directory, char *fullPath,
                          int length) {
    // Recorded before any answer is sought, so cancelled and refused requests are listed too.
    fileRequestTitles_.emplace_back(title == nullptr ? "" : title);
    std::optional<std::string> answer;
    // A queued answer wins over the chooser, even a queued cancel: that entry is an empty
    // optional, is used up here and leaves `answer` empty.
    if (!fileAnswers_.empty()) {
        answer = fileAnswers_.front();
        fileAnswers_.pop_front();
    } else if (fileChooser_) {
        const auto text = [length](const char *buffer) {
            // The plug-in's buffer may lack a terminator, so strnlen stops the scan at `length`.
            return buffer == nullptr || length <= 0
                       ? std::string()
                       : std::string(buffer, strnlen(buffer, static_cast<std::size_t>(length)));
        };
        answer = fileChooser_(fileRequestTitles_.back(), text(name), text(directory));
    }
    // Noted ahead of the checks below, so the action holds the answer as given, even one that is
    // then refused; a cancel has no path.
    if (const Host *host = Host::current()) {
        UserAction noted;
        noted.kind = UserAction::Kind::fileAnswer;
        noted.text = fileRequestTitles_.back();
        noted.path = answer;
        host->noteAction(noted, true);
    }
    if (!answer || length <= 0) return 0;
    if (std::string problem = choiceProblem(*answer); !problem.empty()) {
        // Kept until takeRefusedChoice() collects it; a later refusal replaces it. The plug-in's
        // buffers stay untouched.
        refusedChoice_ = std::move(problem);
        return 0;
    }

    // Either slash counts, whichever comes last: "a/b\c.obj" gives folder "a/b" and file "c.obj".
    // Without a slash the folder is empty and the whole answer is the file name.
    const std::size_t slash = answer->find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? "" : answer->substr(0, slash);
    const std::string file = slash == std::string::npos ? *answer : answer->substr(slash + 1);
    copyBounded(name, length, file);
    copyBounded(directory, length, folder);
    copyBounded(fullPath, length, *answer);
    return 1;
}

std::string Messages::takeRefusedChoice() {
    // Returns the reason and empties the field in one step, so it is reported once.
    return std::exchange(refusedChoice_, std::string());
}

void Messages::errorEntry(const char *firstLine, const char *secondLine) {
    if (active_ != nullptr) active_->error(firstLine, secondLine);
}

int Messages::fileRequestEntry(const char *title, char *name, char *directory, char *fullPath,
                               int length) {
    return active_ == nullptr ? 0 : active_->requestFile(title, name, directory, fullPath, length);
}

}  // namespace hostsim
