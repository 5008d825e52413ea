// Changes to one object of a JSON text that leave every other byte of the text as it was:
// a member's value replaced, a member added after the last one in the object's own layout,
// or a member removed with its separator.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace edit {

struct JsonEdit {
    std::vector<std::string> path;                // member keys below the object
    std::optional<nlohmann::ordered_json> value;  // none: the member is removed
};

// Applies `edits` in order to the object at `objectPointer` in `text`; members missing on the
// way are added as objects. Answers false, with `error`, when the text is not JSON or has no
// object there.
bool spliceJson(std::string &text, const std::string &objectPointer,
                const std::vector<JsonEdit> &edits, std::string &error);

}  // namespace edit
