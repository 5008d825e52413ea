// Checked JSON reading with places given as JSON pointers.
#include "json_reader.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace tools {

namespace {

// Parses JSON text and reads typed values out of it, turning what goes wrong into one message with
// its place. Diagnostics keeps the first failure, and the value readers return at once when one is
// recorded, so a caller can chain reads and check at the end. ObjectReader applies those readers
// to the members of one object and remembers each key it was asked for. Its finish() therefore
// comes last, when any key that was not asked for is refused.
std::string typeName(const Json &value) {
    if (value.is_boolean()) return "a boolean";
    if (value.is_number()) return "a number";
    if (value.is_string()) return "a string";
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "null";
}

// Default stream formatting keeps six significant digits: 0.5 stays "0.5", while 1234567 becomes
// "1.23457e+06".
std::string formatNumber(double value) {
    std::ostringstream out;
    out << value;
    return out.str();
}

// The result is empty or starts with a space, so it can follow "a number" directly: 0 and 1 give "
// in 0..1".
std::string rangeText(double minimum, double maximum) {
    // An infinite limit stands for no limit. Both sides are tested first, or an unbounded range
    // would be described as "of at least -inf".
    if (minimum == -HUGE_VAL && maximum == HUGE_VAL) return "";
    if (maximum == HUGE_VAL) return " of at least " + formatNumber(minimum);
    if (minimum == -HUGE_VAL) return " of at most " + formatNumber(maximum);
    return " in " + formatNumber(minimum) + ".." + formatNumber(maximum);
}

// Line and column (1-based) of a byte offset.
std::pair<std::size_t, std::size_t> lineAndColumn(const std::string &text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return {line, column};
}

// The library's own words without its "[json.exception...] " prefix.
std::string libraryReason(const Json::exception &error) {
    std::string what = error.what();
    const auto bracket = what.find("] ");
    if (what.rfind("[json.exception", 0) == 0 && bracket != std::string::npos) {
        what = what.substr(bracket + 2);
    }
    const auto syntax = what.find("syntax error");
    // Cutting at "syntax error" also drops the library's own line and column, which would repeat
    // the place the caller puts in front.
    return syntax != std::string::npos ? what.substr(syntax) : what;
}

// The offset of the first bracket that opens a level beyond kMaxJsonNesting, counting only
// brackets outside strings; none when the text stays within it.
std::optional<std::size_t> tooDeepAt(const std::string &text) {
    // Runs on raw text before any tree is built, and without recursion. It does not match bracket
    // kinds: "[}" counts as opened and closed here, and the parser refuses it later.
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') {
                // Skips the escaped character, so an escaped quote does not end the string.
                ++i;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // Exactly kMaxJsonNesting levels pass; the next opening bracket is the one reported.
            if (++depth > kMaxJsonNesting) return i;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // The test for depth above 0 keeps stray closing brackets from driving the count
            // negative and allowing extra levels afterwards.
            --depth;
        }
    }
    return std::nullopt;
}

// A SAX reader that builds nothing and keeps the place of the first error.
struct ErrorLocator : Json::json_sax_t {
    std::size_t offset = 0;
    // Returning true from an event tells the library to go on; the values themselves are ignored.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // `position` is just past the token at fault; the place given is its first character.
    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &) override {
        // A five-byte token ending at position 12 starts at 7. The comparison prevents the
        // unsigned subtraction from wrapping when the token is longer than the position.
        offset = position >= token.size() ? position - token.size() : 0;
        // Returning false stops the parse at this first error.
        return false;
    }
};

}  // namespace

void Diagnostics::fail(const std::string &pointer, const std::string &text) {
    // Later failures are often consequences of the first, so they do not overwrite it.
    if (failed_) return;
    failed_ = true;
    pointer_ = pointer;
    // An empty pointer means the whole document, which needs a readable name in the message.
    message_ = (pointer.empty() ? std::string("(top level)") : pointer) + ": " + text;
}

std::string numberText(double value) {
    return formatNumber(value);
}

// Follows the JSON Pointer escapes: key "a/b~c" under an empty parent gives "/a~1b~0c". Working
// character by character keeps the "~" of an inserted "~1" from being escaped again.
std::string childPointer(const std::string &parent, std::string_view key) {
    std::string escaped;
    for (char c : key) {
        if (c == '~') {
            escaped += "~0";
        } else if (c == '/') {
            escaped += "~1";
        } else {
            escaped += c;
        }
    }
    return parent + "/" + escaped;
}

std::string childPointer(const std::string &parent, std::size_t index) {
    return parent + "/" + std::to_string(index);
}

// Checks the nesting, then parses; each way of failing ends in failAt, which records the place and
// returns an empty optional.
std::optional<Json> parseJson(const std::string &text, Diagnostics &diagnostics) {
    auto failAt = [&](std::size_t offset, const std::string &what) {
        const auto [line, column] = lineAndColumn(text, offset);
        // Parse errors have no pointer; their place is the line and column.
        diagnostics.fail("line " + std::to_string(line) + ", column " + std::to_string(column),
                         what);
        return std::nullopt;
    };
    if (const std::optional<std::size_t> deep = tooDeepAt(text)) {
        return failAt(*deep, "invalid JSON (nested deeper than " + std::to_string(kMaxJsonNesting) +
                                 " levels)");
    }
    // The library reports its errors only by exception.
    try {
        return Json::parse(text);
    } catch (const Json::parse_error &error) {
        // The library counts bytes from 1, so byte 5 is offset 4; 0 is kept as 0 rather than
        // wrapping. This handler must precede the one for the base exception class.
        return failAt(error.byte > 0 ? error.byte - 1 : 0,
                      "invalid JSON (" + libraryReason(error) + ")");
    } catch (const Json::exception &error) {
        // A number that does not fit, say: the library gives no place, its SAX interface does.
        ErrorLocator locator;
        // Parses the text a second time, only on this error path, just to learn the place; the
        // result is ignored because failure is expected.
        Json::sax_parse(text, &locator);
        return failAt(locator.offset, "invalid JSON (" + libraryReason(error) + ")");
    }
}

// For code that touches JSON values directly: a library exception, such as one for a wrong type,
// becomes a diagnostic at `pointer`. Other kinds of exception pass through.
bool readGuarded(Diagnostics &diagnostics, const std::string &pointer,
                 const std::function<bool()> &read) {
    try {
        return read();
    } catch (const Json::exception &error) {
        diagnostics.fail(pointer, "unexpected JSON value (" + libraryReason(error) + ")");
        return false;
    }
}

bool readNumber(const Json &value, const std::string &pointer, Diagnostics &d, double &out,
                double minimum, double maximum) {
    if (d.failed()) return false;
    if (!value.is_number()) {
        d.fail(pointer,
               "expected a number" + rangeText(minimum, maximum) + ", got " + typeName(value));
        return false;
    }
    const double v = value.get<double>();
    // Written as a negated "inside" test so that NaN, for which every comparison is false, is
    // refused too.
    if (!(v >= minimum && v <= maximum)) {
        d.fail(pointer,
               "expected a number" + rangeText(minimum, maximum) + ", got " + formatNumber(v));
        return false;
    }
    out = v;
    return true;
}

bool readInteger(const Json &value, const std::string &pointer, Diagnostics &d, long &out,
                 long minimum, long maximum) {
    if (d.failed()) return false;
    const std::string range = " in " + std::to_string(minimum) + ".." + std::to_string(maximum);
    // A float with no fraction counts as whole: 3.0 is accepted and 3.5 is not.
    const bool whole =
        value.is_number_integer() ||
        (value.is_number_float() && std::floor(value.get<double>()) == value.get<double>());
    if (!whole) {
        d.fail(pointer, "expected a whole number" + range + ", got " +
                            (value.is_number() ? value.dump() : typeName(value)));
        return false;
    }
    // The range is compared as double before the cast, so 1e300 against a limit of 1000000 is
    // refused instead of overflowing the conversion to long.
    const double v = value.get<double>();
    if (v < static_cast<double>(minimum) || v > static_cast<double>(maximum)) {
        d.fail(pointer, "expected a whole number" + range + ", got " + value.dump());
        return false;
    }
    out = static_cast<long>(v);
    return true;
}

bool readBoolean(const Json &value, const std::string &pointer, Diagnostics &d, bool &out) {
    if (d.failed()) return false;
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    // Only integers qualify here, so 1 is accepted as true but 1.0 is refused.
    if (value.is_number_integer() && (value.get<long>() == 0 || value.get<long>() == 1)) {
        out = value.get<long>() == 1;
        return true;
    }
    d.fail(pointer, "expected true, false, 0 or 1, got " +
                        (value.is_number() ? value.dump() : typeName(value)));
    return false;
}

bool readString(const Json &value, const std::string &pointer, Diagnostics &d, std::string &out) {
    if (d.failed()) return false;
    if (!value.is_string()) {
        d.fail(pointer, "expected a string, got " + typeName(value));
        return false;
    }
    out = value.get<std::string>();
    return true;
}

// Shared by readFieldText and callers that already hold a string. Lengths are bytes, not
// characters: "é" in UTF-8 uses two.
bool checkFieldText(const std::string &text, const std::string &pointer, Diagnostics &d,
                    std::size_t minBytes, std::size_t maxBytes) {
    if (d.failed()) return false;
    if (text.find('\0') != std::string::npos) {
        d.fail(pointer,
               "expected a text without NUL characters (the record ends a text at the "
               "first, so the rest would be lost)");
        return false;
    }
    if (text.size() < minBytes || text.size() > maxBytes) {
        // Limits 0 and 31 read "at most 31"; limits 1 and 31 read "1 to 31".
        const std::string range =
            minBytes == 0 ? "at most " + std::to_string(maxBytes)
                          : std::to_string(minBytes) + " to " + std::to_string(maxBytes);
        d.fail(pointer, "expected " + range + " bytes (UTF-8, as the record stores it), got " +
                            std::to_string(text.size()));
        return false;
    }
    return true;
}

bool readFieldText(const Json &value, const std::string &pointer, Diagnostics &d, std::string &out,
                   std::size_t minBytes, std::size_t maxBytes) {
    // Read into a local first, so `out` keeps its old value when the length or NUL check fails.
    std::string text;
    if (!readString(value, pointer, d, text) ||
        !checkFieldText(text, pointer, d, minBytes, maxBytes)) {
        return false;
    }
    out = std::move(text);
    return true;
}

// The array must have exactly `count` elements. They are written as they pass, so a failure at
// index 2 leaves the first two of `out` already replaced.
bool readNumbers(const Json &value, const std::string &pointer, Diagnostics &d, double *out,
                 std::size_t count, double minimum, double maximum) {
    if (d.failed()) return false;
    if (!value.is_array() || value.size() != count) {
        d.fail(pointer, "expected an array of " + std::to_string(count) + " numbers, got " +
                            (value.is_array() ? "an array of " + std::to_string(value.size())
                                              : typeName(value)));
        return false;
    }
    for (std::size_t i = 0; i < count; ++i) {
        if (!readNumber(value[i], childPointer(pointer, i), d, out[i], minimum, maximum)) {
            return false;
        }
    }
    return true;
}

std::string choiceList(const velluto::LabelTable &choices) {
    std::string list;
    for (int i = 0; i < choices.count; ++i) {
        // The separator also carries the opening quote of the next label, giving "A", "B" with the
        // quotes in place.
        list += (i == 0 ? "\"" : ", \"") + std::string(choices.trimmed(i)) + "\"";
    }
    return list;
}

// Only the label text selects a choice; a number is refused even if it would be a valid index. An
// unknown label and a wrong type share the message below.
bool readChoice(const Json &value, const std::string &pointer, Diagnostics &d,
                const velluto::LabelTable &choices, int &out) {
    if (d.failed()) return false;
    if (value.is_string()) {
        if (const auto index = choices.find(value.get<std::string>())) {
            out = *index;
            return true;
        }
    }
    d.fail(pointer,
           "expected one of " + choiceList(choices) + ", got " +
               (value.is_string() ? "\"" + value.get<std::string>() + "\"" : typeName(value)));
    return false;
}

bool readChoice(const Json &value, const std::string &pointer, Diagnostics &d,
                const std::vector<std::string> &choices, int &out) {
    // The table holds bare pointers into `choices` and `texts`, which is enough because both
    // outlive the call.
    std::vector<const char *> texts;
    for (const std::string &choice : choices) texts.push_back(choice.c_str());
    const velluto::LabelTable table{texts.data(), static_cast<int>(texts.size())};
    return readChoice(value, pointer, d, table, out);
}

ObjectReader::ObjectReader(const Json &value, std::string pointer, Diagnostics &diagnostics)
    : pointer_(std::move(pointer)), diagnostics_(diagnostics) {
    if (diagnostics_.failed()) return;
    if (!value.is_object()) {
        diagnostics_.fail(pointer_, "expected an object, got " + typeName(value));
        return;
    }
    // Only the address is kept, so the JSON value must outlive the reader. When an earlier failure
    // or a wrong type returns before this, lookups find nothing and finish() answers false.
    object_ = &value;
}

const Json *ObjectReader::find(std::string_view key) {
    // The key is recorded before its presence is checked, so an absent optional key still appears
    // among the expected ones. Asking twice, as with require() and then integer(), lists it once.
    if (std::find(known_.begin(), known_.end(), key) == known_.end()) {
        known_.emplace_back(key);
    }
    if (!valid()) return nullptr;
    const auto it = object_->find(key);
    return it == object_->end() ? nullptr : &*it;
}

// Null means the key is missing or the reader is no longer valid; only the first case is reported
// here.
const Json *ObjectReader::require(std::string_view key) {
    const Json *value = find(key);
    if (value == nullptr && valid()) {
        diagnostics_.fail(pointer_, "expected the key \"" + std::string(key) + "\"");
    }
    return value;
}

void ObjectReader::number(std::string_view key, double &out, double minimum, double maximum) {
    // An absent key is no error and leaves `out` alone, so the caller's initial value serves as
    // the default; the other typed members work the same way.
    if (const Json *v = find(key))
        readNumber(*v, pointerOf(key), diagnostics_, out, minimum, maximum);
}

void ObjectReader::integer(std::string_view key, int &out, long minimum, long maximum) {
    long value = 0;
    if (const Json *v = find(key)) {
        if (readInteger(*v, pointerOf(key), diagnostics_, value, minimum, maximum)) {
            // The limits passed in must lie within the range of int, since this narrowing is not
            // checked again.
            out = static_cast<int>(value);
        }
    }
}

void ObjectReader::boolean(std::string_view key, bool &out) {
    if (const Json *v = find(key)) readBoolean(*v, pointerOf(key), diagnostics_, out);
}

void ObjectReader::string(std::string_view key, std::string &out) {
    if (const Json *v = find(key)) readString(*v, pointerOf(key), diagnostics_, out);
}

void ObjectReader::numbers(std::string_view key, double *out, std::size_t count, double minimum,
                           double maximum) {
    if (const Json *v = find(key)) {
        readNumbers(*v, pointerOf(key), diagnostics_, out, count, minimum, maximum);
    }
}

// Call it after the last lookup. It stops at the first unknown key, places the message at that
// key, and lists the known ones in the order they were asked for.
bool ObjectReader::finish() {
    if (!valid()) return false;
    for (const auto &[key, value] : object_->items()) {
        if (std::find(known_.begin(), known_.end(), key) != known_.end()) continue;
        std::string list;
        for (std::size_t i = 0; i < known_.size(); ++i) {
            list += (i == 0 ? "\"" : ", \"") + known_[i] + "\"";
        }
        diagnostics_.fail(childPointer(pointer_, key), "unknown key; expected one of " + list);
        return false;
    }
    return true;
}

}  // namespace tools
