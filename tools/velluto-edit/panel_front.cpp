// The interface server's result says only whether it could run; OK or Cancel is what the user
// of the main panel (the outermost one) answered.
#include "panel_front.h"

#include <memory>
#include <optional>

#include "hostsim/panels/json_script.h"
#include "main_window_dress.h"
#include "session_steps.h"
#include "window_user.h"

namespace edit {

namespace {

// Stands between the host and the real user: it passes each panel on and notes how the outermost
// one closed. It keeps a reference to that user, who must outlive it.
class OutcomeRecorder final : public hostsim::PanelUser {
  public:
    explicit OutcomeRecorder(hostsim::PanelUser &user) : user_(user) {}
    void run(hostsim::PanelView &view) override {
        user_.run(view);
        // Read only after the user has returned, when the panel has its answer. A sub-panel has a
        // depth other than 0 and leaves the result alone; a main panel closed with no answer
        // counts as Cancel.
        if (view.depth() == 0) mainPanelOk_ = view.closedWithOk().value_or(false);
    }
    std::optional<bool> mainPanelOk() const { return mainPanelOk_; }

  private:
    hostsim::PanelUser &user_;
    // Empty until a main panel has run, which lets openWith tell "never opened" from "cancelled".
    std::optional<bool> mainPanelOk_;
};

// Turns the result into a text, empty when all went well. No result means no server and 0 means
// success. A result of 3 with one error gives "... (result 3): " and then that error's two lines.
std::string interfaceProblem(const std::optional<int> &result, hostsim::Host &host) {
    if (!result) return "the module has no \"ShaderInterface\" server named \"Velluto\"";
    if (*result == 0) return {};
    std::string text =
        "the settings panel could not be opened (result " + std::to_string(*result) + ")";
    for (const hostsim::ErrorMessage &message : host.messages().errors()) {
        text += ": " + message.firstLine + " " + message.secondLine;
    }
    return text;
}

// Runs one whole session of panels: sets the recorder as the host's user, calls the interface,
// then works out the outcome from the result and the recorder.
PanelOutcome openWith(hostsim::PanelUser &user, render::PluginHost &plugin,
                      host::InstanceHandle instance) {
    PanelOutcome outcome;
    hostsim::Host &host = plugin.host();
    auto recorder = std::make_shared<OutcomeRecorder>(user);
    host.panels().setUser(recorder);
    const std::optional<int> result = plugin.openInterface(instance);
    // Takes the recorder out of the host again, as it refers to a user that belongs to the caller.
    host.panels().setUser(std::shared_ptr<hostsim::PanelUser>());
    outcome.error = interfaceProblem(result, host);
    // The server can report success without having shown a main panel; that counts as an error
    // too.
    if (outcome.error.empty() && !recorder->mainPanelOk()) {
        outcome.error = "the settings panel did not open";
    }
    // Reading the optional is sound here: an empty error means the test above found a value in it.
    outcome.ok = outcome.error.empty() && *recorder->mainPanelOk();
    return outcome;
}

class ScriptFront final : public PanelFront {
  public:
    ScriptFront(hostsim::ScriptUser user, std::filesystem::path script)
        : user_(std::move(user)), script_(std::move(script)) {}

    // A script that failed overrides even an OK, so its half-made settings are not taken as the
    // answer. An error from the interface itself is kept in preference to the script's.
    PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance) override {
        PanelOutcome outcome = openWith(user_, plugin, instance);
        if (outcome.error.empty() && user_.failed()) {
            outcome.error = script_.string() + ": " + user_.error();
            outcome.ok = false;
        }
        return outcome;
    }

  private:
    hostsim::ScriptUser user_;
    std::filesystem::path script_;
};

class WindowFront final : public PanelFront {
  public:
    WindowFront(hostsim::Host &host, UnsavedChanges &changes, const std::filesystem::path &folder,
                const FrontEndChoice &choice)
        : user_(makeWindowUser(host, changes, folder, choice.dress)), dress_(choice.dress) {
        // Without a dress, steps_ stays empty and runPanels sets no observer.
        if (choice.dress == nullptr) return;
        // Each action on the main panel is told to the window's dress (the live preview).
        steps_.emplace(choice.discardedSaves,
                       [dress = choice.dress](const hostsim::UserAction &action, std::string list) {
                           dress->afterAction(action, list);
                       });
    }

    PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance) override {
        hostsim::Host &host = plugin.host();
        if (steps_) {
            // The observer holds this front's address, so it is in place only while the panels run
            // and is cleared straight after.
            host.setActionObserver([this](const hostsim::UserAction &action, bool finished) {
                steps_->note(action, finished);
            });
        }
        PanelOutcome outcome = openWith(*user_, plugin, instance);
        host.setActionObserver(nullptr);
        // Asked for after the panel has closed, since the undo or redo that closed it is what
        // leaves the move.
        if (dress_ != nullptr) outcome.move = dress_->takeMove();
        // A panel closed by an undo or redo is to be opened again, so it must not pass for one the
        // user accepted.
        if (outcome.move) outcome.ok = false;
        return outcome;
    }
    SaveAnswer afterFailedWrite(const FailedWrite &failed) override {
        return user_->afterFailedWrite(failed);
    }
    void showMissingImages(const std::vector<std::string> &lines) override {
        user_->showMissingImages(lines);
    }

  private:
    std::unique_ptr<WindowUser> user_;
    // Borrowed, and also held by the function inside steps_; it must outlive this front.
    MainWindowDress *dress_ = nullptr;
    std::optional<SessionSteps> steps_;
};

}  // namespace

std::unique_ptr<PanelFront> makePanelFront(const FrontEndChoice &choice, hostsim::Host &host,
                                           UnsavedChanges &changes,
                                           const std::filesystem::path &folder,
                                           std::string &error) {
    // No script means windows. The choice is only read while the front is built, so it need not
    // outlive the call.
    if (choice.script.empty()) return std::make_unique<WindowFront>(host, changes, folder, choice);
    std::optional<hostsim::ScriptUser> read = hostsim::ScriptUser::readFile(choice.script, error);
    if (!read) return nullptr;
    read->setSnapshotDirectory(choice.snapshots);
    return std::make_unique<ScriptFront>(std::move(*read), choice.script);
}

}  // namespace edit
