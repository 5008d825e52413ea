// A user that follows a JSON script: the steps are read and checked up front, then performed
// in order by whichever panel is open, so a sub-panel's steps follow the step that opened it.
// The format is in README.md beside this file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/envelope_key_answer.h"
#include "hostsim/panels/panel_user.h"
#include "hostsim/panels/panel_view.h"

namespace hostsim {

struct ControlSelector {
    std::optional<int> index;  // creation index; else by label and type
    std::optional<std::string> label;
    std::optional<ControlType> type;
    int occurrence = 0;
};

enum class ScriptAction {
    expectPanel,
    click,
    pick,
    enter,
    drag,
    chooseFile,
    answerFileRequest,
    answerEnvelopeEdit,
    snapshot,
    expect,
    expectMessage,
    ok,
    cancel,
};

struct ScriptStep {
    int number = 0;  // 1-based, for messages
    ScriptAction action = ScriptAction::ok;
    ControlSelector control;
    std::optional<std::string> text;  // title, item, typed text, path, file, message
    std::optional<int> integer;       // item index, slider value, envelope answer
    int component = 0;
    bool cancelRequest = false;                          // answerFileRequest: null
    std::optional<std::vector<EnvelopeKeyAnswer>> keys;  // answerEnvelopeEdit: the keys to leave
    std::optional<std::vector<double>> expected;         // expect: the value(s)
    std::optional<ControlState> expectedState;
    std::optional<std::string> expectedShown;
};

class ScriptUser : public PanelUser {
  public:
    // Reads a script; none, with `error` set (where and what), when the text is not one.
    static std::optional<ScriptUser> read(const std::string &jsonText, std::string &error);
    static std::optional<ScriptUser> readFile(const std::filesystem::path &path,
                                              std::string &error);

    // Snapshots are written here, under the plain file names the script gives.
    void setSnapshotDirectory(std::filesystem::path directory) {
        snapshotDirectory_ = std::move(directory);
    }

    void run(PanelView &view) override;

    bool failed() const { return !error_.empty(); }
    const std::string &error() const { return error_; }
    // Steps not performed: a script that goes on after its last panel closed.
    std::size_t stepsLeft() const { return steps_.size() - next_; }
    const std::vector<std::filesystem::path> &snapshotsWritten() const { return snapshots_; }

  private:
    explicit ScriptUser(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    bool perform(const ScriptStep &step, PanelView &view);
    std::optional<int> resolve(const ControlSelector &selector, PanelView &view);
    bool fail(const ScriptStep &step, const std::string &what);

    std::vector<ScriptStep> steps_;
    std::size_t next_ = 0;
    std::filesystem::path snapshotDirectory_ = ".";
    std::vector<std::filesystem::path> snapshots_;
    std::string error_;
};

}  // namespace hostsim
