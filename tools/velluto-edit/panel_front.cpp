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

class OutcomeRecorder final : public hostsim::PanelUser {
  public:
    explicit OutcomeRecorder(hostsim::PanelUser &user) : user_(user) {}
    void run(hostsim::PanelView &view) override {
        user_.run(view);
        if (view.depth() == 0) mainPanelOk_ = view.closedWithOk().value_or(false);
    }
    std::optional<bool> mainPanelOk() const { return mainPanelOk_; }

  private:
    hostsim::PanelUser &user_;
    std::optional<bool> mainPanelOk_;
};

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

}  // namespace

PanelOutcome runPanels(render::PluginHost &plugin, host::InstanceHandle instance,
                       const FrontEndChoice &choice) {
    PanelOutcome outcome;
    hostsim::Host &host = plugin.host();
    std::unique_ptr<hostsim::PanelUser> user;
    hostsim::ScriptUser *script = nullptr;
    if (!choice.script.empty()) {
        std::optional<hostsim::ScriptUser> read =
            hostsim::ScriptUser::readFile(choice.script, outcome.error);
        if (!read) return outcome;
        read->setSnapshotDirectory(choice.snapshots);
        auto owned = std::make_unique<hostsim::ScriptUser>(std::move(*read));
        script = owned.get();
        user = std::move(owned);
    } else {
        user = makeWindowUser(host, choice.dress);
    }
    // Each action on the main panel is told to the window's dress (title, live preview).
    std::optional<SessionSteps> steps;
    if (script == nullptr && choice.dress != nullptr) {
        steps.emplace(choice.discardedSaves,
                      [dress = choice.dress](const hostsim::UserAction &action, std::string list) {
                          dress->afterAction(action, list);
                      });
        host.setActionObserver([&steps](const hostsim::UserAction &action, bool finished) {
            steps->note(action, finished);
        });
    }
    auto recorder = std::make_shared<OutcomeRecorder>(*user);
    host.panels().setUser(recorder);
    const std::optional<int> result = plugin.openInterface(instance);
    host.panels().setUser(std::shared_ptr<hostsim::PanelUser>());
    host.setActionObserver(nullptr);
    outcome.error = interfaceProblem(result, host);
    if (outcome.error.empty() && script != nullptr && script->failed()) {
        outcome.error = choice.script.string() + ": " + script->error();
    }
    if (outcome.error.empty() && !recorder->mainPanelOk()) {
        outcome.error = "the settings panel did not open";
    }
    outcome.ok = outcome.error.empty() && *recorder->mainPanelOk();
    return outcome;
}

}  // namespace edit
