// A compact, readable JSON layout: a preset holds many short arrays (vectors, key rows), and
// one number a line would bury the fields.
#include "json_layout.h"

#include <algorithm>

namespace preset_tool {

namespace {

// Walks a JSON value recursively and appends its text to one string, choosing the layout by the
// shape of each value. Objects and arrays holding structured items are spread over lines, and the
// rest stays on one line.
constexpr int kIndent = 2;

// True for an empty array too, as no item is structured.
bool isFlat(const OrderedJson &value) {
    return std::none_of(value.begin(), value.end(),
                        [](const OrderedJson &item) { return item.is_structured(); });
}

void layout(const OrderedJson &value, int depth, std::string &out) {
    // At depth 1, items get four blanks and the closing bracket two.
    const std::string inner(static_cast<std::size_t>((depth + 1) * kIndent), ' ');
    const std::string outer(static_cast<std::size_t>(depth * kIndent), ' ');
    if (value.is_object() && !value.empty()) {
        out += "{\n";
        bool first = true;
        for (const auto &[key, item] : value.items()) {
            out += first ? "" : ",\n";
            first = false;
            // Dumping the key as a JSON string adds its quotes and escapes.
            out += inner + OrderedJson(key).dump() + ": ";
            layout(item, depth + 1, out);
        }
        out += "\n" + outer + "}";
    } else if (value.is_array() && !value.empty() && !isFlat(value)) {
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += i == 0 ? inner : ",\n" + inner;
            layout(value[i], depth + 1, out);
        }
        out += "\n" + outer + "]";
    } else if (value.is_array()) {
        // [1,2] becomes "[1, 2]", and an empty array "[]".
        out += "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            out += (i == 0 ? "" : ", ") + value[i].dump();
        out += "]";
    } else {
        out += value.dump();
    }
}

}  // namespace

std::string layoutJson(const OrderedJson &value) {
    std::string out;
    layout(value, 0, out);
    out += "\n";
    return out;
}

}  // namespace preset_tool
