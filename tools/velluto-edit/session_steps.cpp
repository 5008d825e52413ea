// Answers go first: a script queues them before the step whose requests they answer, and each
// service takes its answers in the order they were given. A preset saved again would write the
// user's file a second time, from another process, so a replay saves elsewhere.
#include "session_steps.h"

#include <nlohmann/json.hpp>

namespace edit {

namespace {

using hostsim::UserAction;
using nlohmann::json;

// Gathers what the user does into two comma-separated lists, answers and actions, and hands them
// on as one JSON array when the main-panel action they belong to finishes. An unfinished action at
// depth 0 opens a group, sub-panel actions join it, and the finished call at depth 0 closes it.
// The title check decides whether a file answer is replayed with the user's path or sent to the
// discarded-saves path.
bool isSaveRequest(const std::string &title) {
    return title.find("Save") != std::string::npos;
}

json keysOf(const UserAction &action) {
    json keys = json::array();
    for (const hostsim::EnvelopeKeyAnswer &key : action.keys) {
        keys.push_back({{"frame", key.frame},
                        {"values", key.values},
                        {"tension", key.tension},
                        {"continuity", key.continuity},
                        {"bias", key.bias},
                        {"linear", key.linear}});
    }
    return keys;
}

json stepOf(const UserAction &action) {
    switch (action.kind) {
        case UserAction::Kind::click:
            return {{"click", action.control}};
        case UserAction::Kind::pick:
            // The item's text is preferred, and the index serves only when the text is empty.
            if (!action.text.empty()) return {{"pick", action.control}, {"item", action.text}};
            return {{"pick", action.control}, {"index", action.integer}};
        case UserAction::Kind::enter:
            return {
                {"enter", action.control}, {"text", action.text}, {"component", action.component}};
        case UserAction::Kind::drag:
            return {{"drag", action.control}, {"value", action.integer}};
        case UserAction::Kind::ok:
            return "ok";
        case UserAction::Kind::cancel:
            return "cancel";
        default:
            return nullptr;
    }
}

void append(std::string &list, const json &step) {
    if (!list.empty()) list += ',';
    list += step.dump();
}

}  // namespace

void SessionSteps::note(const UserAction &action, bool finished) {
    const bool closesMain = action.depth == 0 && (action.kind == UserAction::Kind::ok ||
                                                  action.kind == UserAction::Kind::cancel);
    if (closesMain) return;
    // Answers are stored whether or not a group is open; the next action to start at depth 0 drops
    // leftovers. A request answered without a path is kept as null.
    if (action.kind == UserAction::Kind::fileAnswer) {
        json path = nullptr;
        if (action.path) path = isSaveRequest(action.text) ? discardedSaves_ : *action.path;
        append(answers_, {{"answerFileRequest", path}});
        return;
    }
    if (action.kind == UserAction::Kind::envelopeAnswer) {
        append(answers_, {{"answerEnvelopeEdit", action.integer}, {"keys", keysOf(action)}});
        return;
    }
    if (!finished) {
        if (action.depth == 0) {
            underWay_ = true;
            answers_.clear();
            actions_.clear();
        }
        // Steps are taken when an action starts, not when it ends, so a main-panel click stands
        // before the sub-panel actions it led to.
        if (underWay_) append(actions_, stepOf(action));
        return;
    }
    if (action.depth != 0 || !underWay_) return;
    underWay_ = false;
    const std::string steps = "[" + answers_ + (answers_.empty() ? "" : ",") + actions_ + "]";
    // The group is emptied before the listener runs, so a listener that leads to another note()
    // starts from a clean state.
    answers_.clear();
    actions_.clear();
    if (listener_) listener_(action, steps);
}

}  // namespace edit
