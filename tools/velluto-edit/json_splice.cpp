// Each edit scans the text again, so that every offset is the text's own; the edits a panel
// makes are few.
#include "json_splice.h"

#include "json_spans.h"
#include "json_text.h"

namespace edit {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr int kDefaultUnit = 2;

// Searching from `at - 1` leaves out a newline at `at` itself; offset 0 is kept apart because the
// subtraction would wrap around.
std::size_t lineStart(const std::string &text, std::size_t at) {
    const std::size_t newline = at == 0 ? std::string::npos : text.rfind('\n', at - 1);
    return newline == std::string::npos ? 0 : newline + 1;
}

std::string lineIndent(const std::string &text, std::size_t at) {
    const std::size_t start = lineStart(text, at);
    std::size_t end = start;
    while (end < at && (text[end] == ' ' || text[end] == '\t')) ++end;
    return text.substr(start, end - start);
}

// Whether the object's members sit on lines of their own.
bool membersOnLines(const std::string &text, const JsonSpan &object) {
    const std::size_t first = object.members.empty() ? object.end : object.members[0].keyBegin;
    return text.find('\n', object.begin) < first;
}

// How much deeper each level is indented: taken from the object when it shows it.
int indentUnit(const std::string &text, const JsonSpan &object) {
    if (object.members.empty() || !membersOnLines(text, object)) return kDefaultUnit;
    // Counted in characters: an object on a line indented by 2, with its first member at 6, gives
    // 4.
    const int inner = static_cast<int>(lineIndent(text, object.members[0].keyBegin).size());
    const int outer = static_cast<int>(lineIndent(text, object.begin).size());
    return inner > outer ? inner - outer : kDefaultUnit;
}

// A value that nests `path` (from `from` on) around `leaf`.
OrderedJson nested(const std::vector<std::string> &path, std::size_t from,
                   const OrderedJson &leaf) {
    OrderedJson value = leaf;
    // Builds from the leaf outwards and stops short of `from`, whose key the caller writes or
    // keeps: path a, b, c with `from` 0 and leaf 1 gives {"b": {"c": 1}}.
    for (std::size_t i = path.size(); i-- > from + 1;) {
        OrderedJson outer = OrderedJson::object();
        outer[path[i]] = std::move(value);
        value = std::move(outer);
    }
    return value;
}

std::string memberText(const std::string &key, const OrderedJson &value, const std::string &indent,
                       std::size_t used, int unit) {
    // The quoted key counts towards the line width, so a long one can make an object or array
    // break across lines.
    const std::string start = OrderedJson(key).dump() + ": ";
    return start + readableJsonAt(value, indent, used + start.size(), unit);
}

void replaceValue(std::string &text, const JsonSpan &span, const OrderedJson &value, int unit) {
    const std::string indent = lineIndent(text, span.begin);
    // The column the value starts at: four blanks and `"size": ` give 12. It has to be measured
    // before the replacement, while the span still fits the text.
    const std::size_t used = span.begin - lineStart(text, span.begin);
    text.replace(span.begin, span.end - span.begin, readableJsonAt(value, indent, used, unit));
}

void addMember(std::string &text, const JsonSpan &object, const std::string &key,
               const OrderedJson &value, int unit) {
    if (object.members.empty()) {
        const std::string outer = lineIndent(text, object.begin);
        const std::string inner = outer + std::string(static_cast<std::size_t>(unit), ' ');
        const std::size_t used = object.begin - lineStart(text, object.begin);
        OrderedJson whole = OrderedJson::object();
        whole[key] = value;
        text.replace(object.begin, object.end - object.begin,
                     readableJsonAt(whole, outer, used, unit));
        return;
    }
    const JsonSpan::Member &last = object.members.back();
    if (membersOnLines(text, object)) {
        const std::string indent = lineIndent(text, object.members[0].keyBegin);
        // Right behind the last value, before the newline and blanks that lead to the closing
        // brace, so the brace keeps its own line.
        text.insert(last.value->end,
                    ",\n" + indent + memberText(key, value, indent, indent.size(), unit));
    } else {
        // An object written on one line stays on one line.
        text.insert(last.value->end, ", " + OrderedJson(key).dump() + ": " + compactJson(value));
    }
}

void removeMember(std::string &text, const JsonSpan &object, std::size_t index) {
    const auto &members = object.members;
    if (members.size() == 1) {
        // Leaves the two braces: `{"a": 1}` spans 0 to 8, and 6 bytes go from offset 1.
        text.erase(object.begin + 1, object.end - object.begin - 2);
    } else if (index > 0) {
        // Takes the separator in front along: in `{"a": 1, "b": 2}` the bytes from 7 up to 15 go,
        // leaving `{"a": 1}`.
        text.erase(members[index - 1].value->end,
                   members[index].value->end - members[index - 1].value->end);
    } else {
        // The first member has no separator in front, so the cut runs up to the second key, which
        // moves into its place and indentation.
        text.erase(members[0].keyBegin, members[1].keyBegin - members[0].keyBegin);
    }
}

// Searches from the back, so equal keys resolve as in JsonSpan::member(); the index is needed
// because a removal looks at the neighbours.
std::optional<std::size_t> memberIndex(const JsonSpan &object, const std::string &key) {
    for (std::size_t i = object.members.size(); i-- > 0;) {
        if (object.members[i].key == key) return i;
    }
    return std::nullopt;
}

bool apply(std::string &text, const std::string &objectPointer, const JsonEdit &edit,
           std::string &error) {
    // `object` points into this tree, which must live through the walk. The offsets hold only
    // until the text changes, so each branch that edits returns at once.
    const std::optional<JsonSpan> root = scanJson(text);
    const JsonSpan *object = root ? findSpan(*root, objectPointer) : nullptr;
    if (object == nullptr || object->kind != JsonSpan::Kind::object) {
        error = "no object at " + objectPointer;
        return false;
    }
    const int unit = indentUnit(text, *object);
    for (std::size_t i = 0; i < edit.path.size(); ++i) {
        const std::string &key = edit.path[i];
        const std::optional<std::size_t> index = memberIndex(*object, key);
        const bool last = i + 1 == edit.path.size();
        // The path ends early: a value is added with the remaining keys nested around it, while a
        // removal has nothing to do and succeeds.
        if (!index) {
            if (edit.value) addMember(text, *object, key, nested(edit.path, i, *edit.value), unit);
            return true;
        }
        const JsonSpan &value = *object->members[*index].value;
        if (last) {
            if (!edit.value) {
                removeMember(text, *object, *index);
            } else {
                replaceValue(text, value, *edit.value, unit);
            }
            return true;
        }
        // A scalar or array in the way gives place to an object holding the rest of the path; a
        // removal leaves it alone.
        if (value.kind != JsonSpan::Kind::object) {
            if (edit.value) replaceValue(text, value, nested(edit.path, i, *edit.value), unit);
            return true;
        }
        object = &value;
    }
    return true;
}

}  // namespace

// Stops at the first edit that fails; those before it stay in `text`, so a caller that needs all
// or nothing keeps a copy.
bool spliceJson(std::string &text, const std::string &objectPointer,
                const std::vector<JsonEdit> &edits, std::string &error) {
    for (const JsonEdit &edit : edits) {
        if (!apply(text, objectPointer, edit, error)) return false;
    }
    return true;
}

}  // namespace edit
