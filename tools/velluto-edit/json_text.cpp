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

// `used`: the characters already on the line (indent and key); `outer`: the line's indent.
void write(const nlohmann::ordered_json &value, const std::string &outer, int unit,
           std::size_t used, std::string &out) {
    const std::string inner = outer + std::string(static_cast<std::size_t>(unit), ' ');
    const std::string line = compact(value);
    if (used + line.size() <= kLineWidth) {
        out += line;
    } else if (value.is_object()) {
        out += "{\n";
        bool first = true;
        for (const auto &[key, member] : value.items()) {
            const std::string start = inner + nlohmann::ordered_json(key).dump() + ": ";
            out += (first ? "" : ",\n") + start;
            write(member, inner, unit, start.size(), out);
            first = false;
        }
        out += "\n" + outer + "}";
    } else if (value.is_array()) {
        out += "[\n";
        for (std::size_t i = 0; i < value.size(); ++i) {
            out += (i == 0 ? "" : ",\n") + inner;
            write(value[i], inner, unit, inner.size(), out);
        }
        out += "\n" + outer + "]";
    } else {
        out += line;
    }
}

}  // namespace

std::string compactJson(const nlohmann::ordered_json &value) {
    return compact(value);
}

std::string readableJson(const nlohmann::ordered_json &value) {
    std::string out;
    write(value, "", kIndent, 0, out);
    return out + "\n";
}

std::string readableJsonAt(const nlohmann::ordered_json &value, const std::string &indent,
                           std::size_t used, int unit) {
    std::string out;
    write(value, indent, unit > 0 ? unit : kIndent, used, out);
    return out;
}

}  // namespace edit
