// What the user did at the panels, as it happened: each accepted action on a panel, and each
// answer given to a file request or an envelope edit. A front end that records them can
// perform the same session again on another host (a script's steps, in the same order).
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/envelope_key_answer.h"

namespace hostsim {

struct UserAction {
    enum class Kind { click, pick, enter, drag, ok, cancel, fileAnswer, envelopeAnswer };
    Kind kind = Kind::click;
    int depth = 0;     // the panel's: 0 the outermost (answers: the panel on top)
    int control = -1;  // creation index
    int integer = 0;   // pick: the entry; drag: the value; envelope: the editor's answer
    int component = 0;
    std::string text;                     // enter: the typed text; file answer: the request's title
    std::optional<std::string> path;      // file answer: none when cancelled
    std::vector<EnvelopeKeyAnswer> keys;  // envelope answer: the keys the edit left
};

// `finished` is false when an action begins and true when it (and whatever it opened) is done;
// answers are reported once, as finished.
using UserActionObserver = std::function<void(const UserAction &action, bool finished)>;

}  // namespace hostsim
