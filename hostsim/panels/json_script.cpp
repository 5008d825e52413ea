// Performing a JSON script's steps on the open panels.
#include "hostsim/panels/json_script.h"

#include <algorithm>
#include <cmath>

#include "hostsim/envelope_keys.h"
#include "hostsim/host.h"
#include "hostsim/panels/control_look.h"

namespace hostsim {

namespace {

// A value read back may differ from the script's by rounding only.
constexpr double kValueTolerance = 1e-9;

// Names a control for failure messages in the way resolve looks it up: an index alone decides,
// otherwise type and label. A slider selector with label "Size" and occurrence 1 reads:
// MiniSliderControl "Size" (occurrence 1). The occurrence is printed as the script counts it, from
// 0.
std::string describe(const ControlSelector &selector) {
    if (selector.index) return "control #" + std::to_string(*selector.index);
    std::string text = selector.type ? controlTypeInfo(*selector.type).typeName : "control";
    if (selector.label) text += " \"" + *selector.label + "\"";
    if (selector.occurrence > 0)
        text += " (occurrence " + std::to_string(selector.occurrence) + ")";
    return text;
}

// Both slash and backslash are refused on every platform, so a script's snapshot names do not
// depend on where it runs.
bool isPlainFileName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of("/\\") == std::string::npos;
}

// Brings the value of any control type into a list of doubles, so that expect can compare all
// types in one way: one entry for a float field, three for a vector or colour, and the integer for
// everything else.
std::vector<double> currentValues(PanelView &view, int control) {
    switch (view.type(control)) {
        case ControlType::floatField:
            return {view.number(control)};
        case ControlType::vector: {
            const std::array<double, 3> n = view.numbers(control);
            return {n.begin(), n.end()};
        }
        case ControlType::miniRgb: {
            const std::array<int, 3> n = view.integers(control);
            return {static_cast<double>(n[0]), static_cast<double>(n[1]),
                    static_cast<double>(n[2])};
        }
        default:
            return {static_cast<double>(view.integer(control))};
    }
}

const char *stateName(ControlState state) {
    switch (state) {
        case ControlState::shown:
            return "shown";
        case ControlState::hidden:
            return "hidden";
        case ControlState::ghosted:
            return "ghosted";
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return "?";
}

// The envelope keeps exactly the script's keys.
void replaceKeys(host::Envelope &envelope, const std::vector<EnvelopeKeyAnswer> &keys) {
    // The old keys go first, so an empty list leaves the envelope without keys.
    releaseKeys(envelope);
    for (const EnvelopeKeyAnswer &key : keys) {
        // Each key is allocated here and handed to insertKey, and this function does not delete
        // it. The braces value-initialise it before the fields are set.
        auto *made = new host::EnvelopeKey{};
        made->frame = key.frame;
        made->tension = key.tension;
        made->continuity = key.continuity;
        made->bias = key.bias;
        made->linear = key.linear ? 1 : 0;
        // Copies without a bounds check; the script reader has already limited key.values to
        // host::kMaxEnvelopeValues entries.
        std::copy(key.values.begin(), key.values.end(), made->values);
        insertKey(envelope, made);
    }
}

}  // namespace

// Records the failure and returns false, so callers can write "return fail(...)". Setting error_
// is what makes failed() true and ends the loop in run.
bool ScriptUser::fail(const ScriptStep &step, const std::string &what) {
    error_ = "step " + std::to_string(step.number) + ": " + what;
    return false;
}

// Turns a selector into a control index, or nothing when no control matches. An explicit index
// only has to be in range; label and type are then not looked at.
std::optional<int> ScriptUser::resolve(const ControlSelector &selector, PanelView &view) {
    if (selector.index) {
        if (*selector.index < 0 || *selector.index >= view.controlCount()) return std::nullopt;
        return *selector.index;
    }
    int occurrence = selector.occurrence;
    for (int c = 0; c < view.controlCount(); ++c) {
        if (selector.label && view.label(c) != *selector.label) continue;
        if (selector.type && view.type(c) != *selector.type) continue;
        // Counts down on matching controls only. With occurrence 1 and matches at indexes 2 and 5,
        // index 2 lowers the count to 0 and index 5 is returned.
        if (occurrence-- == 0) return c;
    }
    return std::nullopt;
}

// Performs steps until the panel closes, a step fails or the script runs out. next_ belongs to the
// ScriptUser and not to the call, so a run for a sub-panel, started while a step is being
// performed, carries on from the following step, and the outer run resumes after it.
void ScriptUser::run(PanelView &view) {
    while (!failed() && view.isOpen()) {
        // Running out of steps while the panel is open is a failure, not a normal end; otherwise
        // nothing would close the panel.
        if (next_ >= steps_.size()) {
            error_ = "the script ended with panel \"" + view.title() + "\" open";
            break;
        }
        // next_ moves on before the step is performed, so a nested run does not repeat this step.
        // The reference stays valid because steps_ is not changed while running.
        const ScriptStep &step = steps_[next_++];
        perform(step, view);
        // A file the requester would not hand on fails the step that led to it.
        if (Host *host = Host::current(); host != nullptr && !failed()) {
            if (const std::string refused = host->messages().takeRefusedChoice();
                !refused.empty()) {
                fail(step, "the file requester refused " + refused);
            }
        }
    }
    // A failure anywhere, also inside a sub-panel, cancels every panel still open.
    if (failed() && view.isOpen()) view.cancel();
}

bool ScriptUser::perform(const ScriptStep &step, PanelView &view) {
    // Fetches the view's reason at the moment of failure, so it must be called right after the
    // view's method has answered false.
    const auto refused = [&]() { return fail(step, view.refusal()); };
    // The actions handled here need no control. The rest leave through default and are resolved to
    // a control below.
    switch (step.action) {
        case ScriptAction::expectPanel:
            // The text is dereferenced unchecked here and below, because the reader refuses a step
            // that lacks the text its action needs.
            if (view.title() == *step.text) return true;
            return fail(step, "panel \"" + view.title() + "\" is open, not \"" + *step.text + "\"");
        case ScriptAction::ok:
            return view.ok() || refused();
        case ScriptAction::cancel:
            return view.cancel() || refused();
        case ScriptAction::answerFileRequest:
            if (step.cancelRequest) {
                view.queueFileCancel();
            } else {
                view.queueFileChoice(*step.text);
            }
            return true;
        case ScriptAction::answerEnvelopeEdit: {
            // Stays empty when the step gives no keys, which differs from an empty key list: that
            // one makes an edit that removes every key.
            std::function<void(host::Envelope &)> edit;
            if (step.keys) {
                // The lambda keeps its own copy of the keys, so the queued edit does not depend on
                // the step.
                const std::vector<EnvelopeKeyAnswer> keys = *step.keys;
                edit = [keys](host::Envelope &envelope) { replaceKeys(envelope, keys); };
            }
            view.queueEnvelopeEdit(*step.integer, edit);
            return true;
        }
        case ScriptAction::snapshot: {
            if (!isPlainFileName(*step.text)) {
                return fail(step, "a snapshot is a plain file name, not \"" + *step.text + "\"");
            }
            const std::filesystem::path path = snapshotDirectory_ / *step.text;
            if (!view.snapshot(path.string()))
                return fail(step, path.string() + ": cannot be written");
            snapshots_.push_back(path);
            return true;
        }
        case ScriptAction::expectMessage:
            // Looks through all messages of the view; one whose first or second line equals the
            // text in full is enough.
            for (const ErrorMessage &message : view.messages()) {
                if (message.firstLine == *step.text || message.secondLine == *step.text)
                    return true;
            }
            return fail(step, "no message \"" + *step.text + "\" was shown");
        default:
            break;
    }

    const std::optional<int> control = resolve(step.control, view);
    if (!control) {
        return fail(step, "panel \"" + view.title() + "\" has no " + describe(step.control));
    }
    const int c = *control;
    switch (step.action) {
        case ScriptAction::click:
            return view.click(c) || refused();
        case ScriptAction::pick:
            // The reader lets through exactly one of item name and index, so the integer is set
            // whenever the text is not.
            return (step.text ? view.pick(c, *step.text) : view.pick(c, *step.integer)) ||
                   refused();
        case ScriptAction::enter:
            return view.enter(c, *step.text, step.component) || refused();
        case ScriptAction::drag:
            return view.drag(c, *step.integer) || refused();
        case ScriptAction::chooseFile:
            return view.chooseFile(c, *step.text) || refused();
        // State, shown text and value are checked in that order, each only if the script gives it;
        // the first mismatch is the one reported. An expect with none of them still demands that
        // the control exists.
        case ScriptAction::expect: {
            const std::string name = describe(step.control);
            if (step.expectedState && view.state(c) != *step.expectedState) {
                return fail(step, name + " is " + stateName(view.state(c)) + ", not " +
                                      stateName(*step.expectedState));
            }
            if (step.expectedShown && view.shownText(c) != *step.expectedShown) {
                return fail(step, name + " shows \"" + view.shownText(c) + "\", not \"" +
                                      *step.expectedShown + "\"");
            }
            if (step.expected) {
                const std::vector<double> actual = currentValues(view, c);
                // A different number of values is a mismatch in itself, and it also keeps the loop
                // from indexing past the shorter list.
                bool same = actual.size() == step.expected->size();
                for (std::size_t i = 0; same && i < actual.size(); ++i) {
                    same = std::fabs(actual[i] - (*step.expected)[i]) <= kValueTolerance;
                }
                if (!same) {
                    std::string shown;
                    // formatNumber prints six significant digits, while the comparison above works
                    // on the full doubles.
                    for (double v : actual) shown += (shown.empty() ? "" : " ") + formatNumber(v);
                    return fail(step, name + " holds " + shown);
                }
            }
            return true;
        }
        default:
            return true;
    }
}

}  // namespace hostsim
