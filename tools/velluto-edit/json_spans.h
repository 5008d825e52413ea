// Where each value of a JSON text lies: byte ranges of values, and of the members of objects,
// so that a value can be replaced, added or removed while every other byte stays as it was.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace edit {

struct JsonSpan {
    enum class Kind { scalar, object, array } kind = Kind::scalar;
    std::size_t begin = 0;  // the first byte of the value
    std::size_t end = 0;    // one past its last
    struct Member {
        std::string key;
        std::size_t keyBegin = 0;  // the opening quote of the key
        std::unique_ptr<JsonSpan> value;
    };
    std::vector<Member> members;                      // objects, in the text's order
    std::vector<std::unique_ptr<JsonSpan>> elements;  // arrays

    const JsonSpan *member(const std::string &key) const;
};

// The spans of a text that is valid JSON; none when it is not.
std::optional<JsonSpan> scanJson(const std::string &text);

// The span a JSON pointer ("/objects/2/velluto/0/settings") names; null when there is none.
const JsonSpan *findSpan(const JsonSpan &root, const std::string &pointer);

// The tokens of a JSON pointer, "~1" and "~0" undone.
std::vector<std::string> pointerTokens(const std::string &pointer);

}  // namespace edit
