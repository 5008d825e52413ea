// Reading a JSON script into checked steps: every fault names the step and what was expected.
#include <nlohmann/json.hpp>
#include <sstream>

#include "hostsim/envelope_stream.h"
#include "hostsim/json_fault.h"
#include "hostsim/panels/json_script.h"
#include "hostsim/regular_file.h"

namespace hostsim {

namespace {

using nlohmann::json;

// A script is a list of a user's actions: far below this even for long sessions.
constexpr std::uintmax_t kMaxScriptBytes = std::uintmax_t{16} << 20;

// Ties an action's key in the script to its enumerator. StepReader::read keeps a pointer to the
// entry it finds, for the step's value and for messages.
struct ActionName {
    const char *key;
    ScriptAction action;
};

// A step is recognised by the one key it shares with this table, so a new action needs an entry
// here as well as its case in StepReader::read. Names must differ from the option keys below,
// because this table is searched first.
constexpr ActionName kActions[] = {
    {"panel", ScriptAction::expectPanel},
    {"click", ScriptAction::click},
    {"pick", ScriptAction::pick},
    {"enter", ScriptAction::enter},
    {"drag", ScriptAction::drag},
    {"chooseFile", ScriptAction::chooseFile},
    {"answerFileRequest", ScriptAction::answerFileRequest},
    {"answerEnvelopeEdit", ScriptAction::answerEnvelopeEdit},
    {"snapshot", ScriptAction::snapshot},
    {"expect", ScriptAction::expect},
    {"expectMessage", ScriptAction::expectMessage},
    {"ok", ScriptAction::ok},
    {"cancel", ScriptAction::cancel},
};

// Keys a step may carry besides its action.
const char *const kOptionKeys[] = {"item", "index", "text",  "component", "value",
                                   "path", "keys",  "state", "shows",     "note"};

// Checks one step of the script and fills a ScriptStep from it. The methods return true on
// success; on a fault they set the shared error text and return false, which callers pass straight
// up. The reader holds references to the JSON step and the error string, so both must outlive it;
// ScriptUser::read makes a new one for each step.
class StepReader {
  public:
    StepReader(const json &step, int number, std::string &error)
        : step_(step), number_(number), error_(error) {}

    // Gives every message the step's number and returns false, so a check can end with "return
    // fail(...)".
    bool fail(const std::string &what) {
        error_ = "step " + std::to_string(number_) + ": " + what;
        return false;
    }

    // A missing key is no fault and leaves the output empty; the caller decides whether the action
    // needs it. A key that is present with another type, null included, is refused.
    bool optionalString(const char *key, std::optional<std::string> &out) {
        if (!step_.contains(key)) return true;
        if (!step_[key].is_string()) return fail(std::string("\"") + key + "\" must be a string");
        out = step_[key].get<std::string>();
        return true;
    }

    bool optionalInteger(const char *key, std::optional<int> &out) {
        if (!step_.contains(key)) return true;
        // Tests how the number is written, not only its size: 3 passes, while 3.0 is parsed as
        // floating point and is refused.
        if (!step_[key].is_number_integer()) {
            return fail(std::string("\"") + key + "\" must be a whole number");
        }
        out = step_[key].get<int>();
        return true;
    }

    // Accepts the short forms, a string for the label and a whole number for the creation index,
    // as well as an object with named fields. Whether such a control exists is only found out when
    // the step is performed.
    bool selector(const json &value, ControlSelector &out) {
        if (value.is_string()) {
            out.label = value.get<std::string>();
            return true;
        }
        if (value.is_number_integer()) {
            out.index = value.get<int>();
            return true;
        }
        if (!value.is_object()) {
            return fail(
                "a control is a label, a creation index or "
                "{\"label\", \"type\", \"occurrence\", \"index\"}");
        }
        // Each branch tests name and type together, so a known name with the wrong type, or a
        // negative occurrence, ends in the same "bad control field" fault as an unknown name. The
        // type test comes before get, which would throw on a value that is no number.
        for (const auto &[key, field] : value.items()) {
            if (key == "label" && field.is_string()) {
                out.label = field.get<std::string>();
            } else if (key == "index" && field.is_number_integer()) {
                out.index = field.get<int>();
            } else if (key == "occurrence" && field.is_number_integer() && field.get<int>() >= 0) {
                out.occurrence = field.get<int>();
            } else if (key == "type" && field.is_string()) {
                out.type = controlTypeByName(field.get<std::string>());
                if (!out.type)
                    return fail("unknown control type \"" + field.get<std::string>() + "\"");
            } else {
                return fail("bad control field \"" + key + "\"");
            }
        }
        // An occurrence alone does not select anything: it only counts among controls that match a
        // label or type.
        if (!out.index && !out.label && !out.type) return fail("the control names nothing");
        return true;
    }

    // Reads a single number as a list of one, so "value": 5 and "value": [5] mean the same. An
    // empty array is refused. The name in what already carries its quotes.
    bool numbers(const json &value, std::vector<double> &out, const char *what) {
        if (value.is_number()) {
            out = {value.get<double>()};
            return true;
        }
        if (!value.is_array() || value.empty()) {
            return fail(std::string(what) + " must be a number or an array of numbers");
        }
        out.clear();
        for (const json &entry : value) {
            if (!entry.is_number()) return fail(std::string(what) + " must hold numbers only");
            out.push_back(entry.get<double>());
        }
        return true;
    }

    // An empty array is accepted and leaves no keys, which is how a script asks for an emptied
    // envelope.
    bool keys(const json &value, std::vector<EnvelopeKeyAnswer> &out) {
        if (!value.is_array()) return fail("\"keys\" must be an array of keys");
        // The editor refuses what the envelope's stream could not hold, before it is edited.
        if (value.size() > static_cast<std::size_t>(kMaxStreamedKeys)) {
            return fail("an envelope holds at most " + std::to_string(kMaxStreamedKeys) +
                        " keys, the edit gives " + std::to_string(value.size()));
        }
        for (const json &entry : value) {
            // The checks run left to right: the entry must be an object holding "frame" before
            // that field is looked up, since reading a missing key of a const JSON object is
            // undefined.
            if (!entry.is_object() || !entry.contains("frame") ||
                !entry["frame"].is_number_integer() || !entry.contains("values")) {
                return fail("a key is {\"frame\": whole number, \"values\": [numbers], ...}");
            }
            EnvelopeKeyAnswer key;
            key.frame = entry["frame"].get<int>();
            if (!numbers(entry["values"], key.values, "\"values\"")) return false;
            // This limit protects replaceKeys, which copies the values into the key's fixed array
            // without checking. The message spells the number out, so it has to follow the
            // constant.
            if (key.values.size() > static_cast<std::size_t>(host::kMaxEnvelopeValues)) {
                return fail("a key holds at most 16 values");
            }
            // The remaining fields are optional and keep the defaults of EnvelopeKeyAnswer when
            // left out. Unknown names are refused, so a misspelt field does not pass unnoticed.
            for (const auto &[name, field] : entry.items()) {
                if (name == "frame" || name == "values") continue;
                double *target = name == "tension"      ? &key.tension
                                 : name == "continuity" ? &key.continuity
                                 : name == "bias"       ? &key.bias
                                                        : nullptr;
                // A curve field that is not a number fails this test, fails the "linear" test as
                // well, and so ends as a bad key field.
                if (target != nullptr && field.is_number()) {
                    *target = field.get<double>();
                } else if (name == "linear" && field.is_boolean()) {
                    key.linear = field.get<bool>();
                } else {
                    return fail("bad key field \"" + name + "\"");
                }
            }
            out.push_back(std::move(key));
        }
        return true;
    }

    // Works in stages: the word forms, then the search for the single action key, then actions
    // without a control, then the control selector and the options of the rest. On a fault the
    // step may be partly filled; the caller drops it.
    bool read(ScriptStep &out) {
        out.number = number_;
        if (step_.is_string()) {
            const std::string word = step_.get<std::string>();
            // The comma expression sets the action and then returns true.
            if (word == "ok") return out.action = ScriptAction::ok, true;
            if (word == "cancel") return out.action = ScriptAction::cancel, true;
            return fail("a step written as a word is \"ok\" or \"cancel\"");
        }
        if (!step_.is_object()) return fail("a step is an object or \"ok\" or \"cancel\"");
        const ActionName *found = nullptr;
        // Goes over all keys before reading any value, so an unknown key or a second action is
        // reported ahead of a bad value.
        for (const auto &[key, value] : step_.items()) {
            const ActionName *action = nullptr;
            for (const ActionName &candidate : kActions) {
                if (key == candidate.key) action = &candidate;
            }
            if (action != nullptr) {
                if (found != nullptr) return fail("one action per step");
                found = action;
                // An action key is done at this point; going on would have it refused as an
                // unknown option.
                continue;
            }
            bool option = false;
            // The option list is common to all actions; which options an action uses or requires
            // is settled further down.
            for (const char *optionKey : kOptionKeys) option = option || key == optionKey;
            if (!option) return fail("unknown key \"" + key + "\"");
        }
        if (found == nullptr) return fail("no action in the step");
        out.action = found->action;
        // Safe to index, because found->key was met while going over this step's own keys.
        const json &value = step_[found->key];
        switch (out.action) {
            case ScriptAction::expectPanel:
            case ScriptAction::snapshot:
            case ScriptAction::expectMessage:
                if (!value.is_string())
                    return fail(std::string("\"") + found->key + "\" takes a string");
                out.text = value.get<std::string>();
                return true;
            case ScriptAction::ok:
            case ScriptAction::cancel:
                return true;
            case ScriptAction::answerFileRequest:
                // null stands for the user cancelling the file requester. It gets its own flag,
                // since an empty text would look like a missing path.
                if (value.is_null()) return out.cancelRequest = true, true;
                if (!value.is_string()) return fail("\"answerFileRequest\" takes a path or null");
                out.text = value.get<std::string>();
                return true;
            case ScriptAction::answerEnvelopeEdit:
                // The type test must stay in front: get<int> throws for a value that is not a
                // number.
                if (!value.is_number_integer() || value.get<int>() < -1 || value.get<int>() > 1) {
                    return fail("\"answerEnvelopeEdit\" takes -1, 0 or 1");
                }
                out.integer = value.get<int>();
                if (step_.contains("keys")) {
                    // Made before reading, so that an empty "keys" array is still a list that was
                    // given. Without "keys" the optional stays empty, and ScriptUser::perform then
                    // queues no change to the envelope's keys.
                    out.keys.emplace();
                    if (!keys(step_["keys"], *out.keys)) return false;
                }
                return true;
            default:
                break;
        }
        // Every action that gets this far has its control as the value of its key, as in {"click":
        // "Apply"}.
        if (!selector(value, out.control)) return false;
        std::optional<int> component;
        if (!optionalInteger("component", component)) return false;
        // Without "component" the first one, 0, is meant.
        out.component = component.value_or(0);
        switch (out.action) {
            case ScriptAction::pick:
                if (!optionalString("item", out.text) || !optionalInteger("index", out.integer)) {
                    return false;
                }
                // Equal answers mean both were given or neither was, and both cases are refused.
                // ScriptUser::perform relies on this when it takes the integer because there is no
                // text.
                if (out.text.has_value() == out.integer.has_value()) {
                    return fail("\"pick\" takes an \"item\" name or an \"index\"");
                }
                return true;
            case ScriptAction::enter:
                // Lets a script give a number without quotes. It is turned back into text because
                // the control receives typed text: 2.5 becomes "2.5".
                if (step_.contains("text") && step_["text"].is_number()) {
                    out.text = step_["text"].dump();
                    return true;
                }
                if (!optionalString("text", out.text)) return false;
                // The fault is returned as the value of the expression, so a missing text both
                // sets the error and fails the step. drag and chooseFile do the same.
                return out.text ? true : fail("\"enter\" takes a \"text\"");
            case ScriptAction::drag:
                if (!optionalInteger("value", out.integer)) return false;
                return out.integer ? true : fail("\"drag\" takes a whole-number \"value\"");
            case ScriptAction::chooseFile:
                if (!optionalString("path", out.text)) return false;
                return out.text ? true : fail("\"chooseFile\" takes a \"path\"");
            case ScriptAction::expect: {
                // Each expectation is optional. The list is made only when "value" is present, so
                // a set optional tells perform to compare.
                if (step_.contains("value")) {
                    out.expected.emplace();
                    if (!numbers(step_["value"], *out.expected, "\"value\"")) return false;
                }
                std::optional<std::string> state;
                if (!optionalString("state", state) ||
                    !optionalString("shows", out.expectedShown)) {
                    return false;
                }
                // Spelled as stateName writes the states, so a script uses the same words that
                // failure messages show.
                if (state) {
                    if (*state == "shown")
                        out.expectedState = ControlState::shown;
                    else if (*state == "hidden")
                        out.expectedState = ControlState::hidden;
                    else if (*state == "ghosted")
                        out.expectedState = ControlState::ghosted;
                    else
                        return fail("\"state\" is \"shown\", \"hidden\" or \"ghosted\"");
                }
                return true;
            }
            // click ends here: it needs nothing beyond its control.
            default:
                return true;
        }
    }

  private:
    const json &step_;
    int number_;
    std::string &error_;
};

}  // namespace

// Reads the whole script before any step can be performed; the first fault ends the reading with
// no ScriptUser. An empty array is a valid script, which fails only if a panel is opened for it.
std::optional<ScriptUser> ScriptUser::read(const std::string &jsonText, std::string &error) {
    // The last argument turns exceptions off, so bad text gives a discarded value instead of a
    // throw.
    const json document = json::parse(jsonText, nullptr, false);
    if (document.is_discarded()) {
        // Parses again only for the message, to say what is wrong; should that find nothing, the
        // plain "not JSON" is used.
        const std::string message = findJsonFault(jsonText).message;
        error = message.empty() ? "not JSON" : message;
        return std::nullopt;
    }
    // Points either at the document itself or at its "steps" member, so both forms share the code
    // below. The document must live as long as the readers, which hold references into it.
    const json *steps = &document;
    if (document.is_object()) {
        // The size test refuses any other key beside "steps", so a misplaced setting is reported
        // rather than ignored.
        if (!document.contains("steps") || document.size() != 1) {
            error = "a script is {\"steps\": [...]} or an array of steps";
            return std::nullopt;
        }
        steps = &document["steps"];
    }
    // Also catches a document that is a bare string, number or null, which the object branch
    // passes by.
    if (!steps->is_array()) {
        error = "\"steps\" must be an array";
        return std::nullopt;
    }
    std::vector<ScriptStep> read;
    for (std::size_t i = 0; i < steps->size(); ++i) {
        ScriptStep step;
        // Steps are numbered from 1 in messages, so index 0 is reported as step 1.
        StepReader reader((*steps)[i], static_cast<int>(i + 1), error);
        if (!reader.read(step)) return std::nullopt;
        read.push_back(std::move(step));
    }
    return ScriptUser(std::move(read));
}

std::optional<ScriptUser> ScriptUser::readFile(const std::filesystem::path &path,
                                               std::string &error) {
    std::string text;
    // The problem text is written to follow "the script", and an empty one means the file was
    // read. Anything over kMaxScriptBytes is left to readRegularFile to refuse.
    if (const std::string problem = readRegularFile(path, kMaxScriptBytes, text);
        !problem.empty()) {
        error = path.string() + ": the script " + problem;
        return std::nullopt;
    }
    std::optional<ScriptUser> script = read(text, error);
    // Puts the path in front of what read reported, giving "path: step 3: ..." for a fault in the
    // third step. On success the caller's error text is left as it was.
    if (!script) error = path.string() + ": " + error;
    return script;
}

}  // namespace hostsim
