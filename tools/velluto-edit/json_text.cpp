// A small printer: nlohmann's own puts every number of a vector on a line of its own.
#include "json_text.h"

namespace edit {

namespace {

constexpr int kIndent = 2;
constexpr std::size_t kLineWidth = 96;  // what fits goes on one line

// One line, with the blanks a person would put after commas and colons.
std::string compact(const nlohmann::ordered_json &value) {
    std::string out;
    if (value.is_object()) {
        out = "{";
        for (const auto &[key, member] : value.items()) {
            out += (out.size() > 1 ? ", " : "") + nlohmann::ordered_json(key).dump() + ": " +
                   compact(member);
        }
        return out + "}";
    }
    if (value.is_array()) {
        out = "[";
        for (const auto &element : value) out += (out.size() > 1 ? ", " : "") + compact(element);
        return out + "]";
    }
    return value.dump();
}

// `used`: the characters already on the line (indent and key).
void write(const nlohmann::ordered_json &value, int depth, std::size_t used, std::string &out) {
    const std::string inner(static_cast<std::size_t>((depth + 1) * kIndent), ' ');
    const std::string outer(static_cast<std::size_t>(depth * kIndent), ' ');
    const std::string line = compact(value);
    if (used + line.size() <= kLineWidth) {
        out += line;
    } else if (value.is_object()) {
        out += "{\n";
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            const std::string start = inner + nlohmann::ordered_json(key).dump() + ": ";
            out += (first ? "" : ",\n") + start;
            write(member, depth + 1, start.size(), out);
            first = false;
        }
        out += "\n" + outer + "}";
    } else if (value.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ",\n") + inner;
            write(value[i], depth + 1, inner.size(), out);
        }
        out += "\n" + outer + "]";
    } else {
        out += line;
    }
}

}  // namespace

std::string readableJson(const nlohmann::ordered_json &value) {
    std::string out;
    write(value, 0, 0, out);
    return out + "\n";
}

}  // namespace edit
