// JSON forms of stored values that keep every bit.
#include "stored_value_json.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "record/labels.h"

namespace preset_tool {

namespace {

// The bit pattern that is written as plain "nan". Any other NaN is written with all its bits so
// that it can be restored exactly.
constexpr std::uint64_t kQuietNan = 0x7ff8000000000000ULL;
constexpr const char *kNanPrefix = "nan:";
constexpr const char *kHexDigits = "0123456789abcdef";

// Describes a refused value for an error message. Arrays and objects are only named by kind, so a
// large one does not flood the message.
std::string describe(const Json &value) {
    if (value.is_string()) return "\"" + value.get<std::string>() + "\"";
    if (value.is_number() || value.is_boolean()) return value.dump();
    if (value.is_array()) return "an array";
    if (value.is_object()) return "an object";
    return "null";
}

// Takes both cases, though hexOf writes lower case only. -1 marks a character that is not a hex
// digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes into a local list first, so `out` is untouched on failure. An odd number of digits
// fails, and an empty text gives no bytes and succeeds.
bool decodeHex(const std::string &text, std::vector<unsigned char> &out) {
    if (text.size() % 2 != 0) return false;
    std::vector<unsigned char> bytes;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int high = hexValue(text[i]), low = hexValue(text[i + 1]);
        if (high < 0 || low < 0) return false;
        // The first digit is the high half: "7f" gives 7 * 16 + 15 = 127.
        bytes.push_back(static_cast<unsigned char>(high << 4 | low));
    }
    out = std::move(bytes);
    return true;
}

// Strict UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF), so that every
// string dumped is one the JSON library accepts.
bool isUtf8(const unsigned char *s, std::size_t n) {
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        std::size_t extra = 0;
        // `minimum` is the smallest code point that needs this many bytes. It exposes overlong
        // forms: C0 80 decodes to 0, below 0x80, and is refused.
        std::uint32_t code = 0, minimum = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1, code = c & 0x1F, minimum = 0x80;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2, code = c & 0x0F, minimum = 0x800;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3, code = c & 0x07, minimum = 0x10000;
        } else {
            // A continuation byte with no lead byte before it, or a lead byte of F8 and above.
            return false;
        }
        // n - i counts the lead byte too, so extra + 1 bytes must be left. A text ending in E2 82
        // has two where three are needed, and stops here before reading past the end.
        if (n - i <= extra) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            code = code << 6 | (s[i + k] & 0x3F);
        }
        if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace

// Only 0 and 1 become false and true. A stored 7 stays the number 7, because writing it as true
// would bring it back as 1.
OrderedJson flagToJson(long value) {
    if (value == 0 || value == 1) return value == 1;
    return value;
}

// A value outside the table stays a number, so it survives the round trip; readLabelled accepts
// both forms.
OrderedJson labelledToJson(long value, const velluto::LabelTable &labels) {
    if (value >= 0 && value < labels.count)
        return std::string(labels.trimmed(static_cast<int>(value)));
    return value;
}

// JSON numbers cannot express infinities or NaN, so these are written as strings that readDouble
// recognises.
OrderedJson doubleToJson(double value) {
    if (std::isfinite(value)) return value;
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (bits == kQuietNan) return "nan";
    std::string text = kNanPrefix;
    // Goes from the top four bits down, giving 16 digits. The pattern 0x7ff8000000000001 becomes
    // "nan:7ff8000000000001".
    for (int shift = 60; shift >= 0; shift -= 4) text += kHexDigits[(bits >> shift) & 0xF];
    return text;
}

std::string hexOf(const unsigned char *bytes, std::size_t count) {
    std::string text;
    text.reserve(count * 2);
    for (std::size_t i = 0; i < count; ++i) {
        text += kHexDigits[bytes[i] >> 4];
        text += kHexDigits[bytes[i] & 0xF];
    }
    return text;
}

// Only changes the argument order: readInteger expects the result before the limits.
bool readWhole(const Json &value, const std::string &pointer, Diagnostics &d, long minimum,
               long maximum, long &out) {
    return tools::readInteger(value, pointer, d, out, minimum, maximum);
}

// The limits apply to numbers only. A boolean gives 1 or 0 unchecked, so the range passed in
// should include both.
bool readFlag(const Json &value, const std::string &pointer, Diagnostics &d, long minimum,
              long maximum, long &out) {
    // After an earlier failure nothing more is read or reported, which keeps the first problem as
    // the one shown.
    if (d.failed()) return false;
    if (value.is_boolean()) {
        out = value.get<bool>() ? 1 : 0;
        return true;
    }
    if (value.is_number()) return readWhole(value, pointer, d, minimum, maximum, out);
    d.fail(pointer, "expected true, false or a whole number in " + std::to_string(minimum) + ".." +
                        std::to_string(maximum) + ", got " + describe(value));
    return false;
}

bool readLabelled(const Json &value, const std::string &pointer, Diagnostics &d,
                  const velluto::LabelTable &labels, long minimum, long maximum, long &out) {
    if (d.failed()) return false;
    if (value.is_number()) return readWhole(value, pointer, d, minimum, maximum, out);
    if (value.is_string()) {
        // An unknown label falls through to the message below, which lists the choices.
        if (const auto index = labels.find(value.get<std::string>())) {
            out = *index;
            return true;
        }
    }
    d.fail(pointer, "expected one of " + tools::choiceList(labels) + " or a whole number, got " +
                        describe(value));
    return false;
}

bool readDouble(const Json &value, const std::string &pointer, Diagnostics &d, double &out) {
    if (d.failed()) return false;
    if (value.is_number()) {
        out = value.get<double>();
        return true;
    }
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        if (text == "inf" || text == "-inf") {
            out = text == "inf" ? HUGE_VAL : -HUGE_VAL;
            return true;
        }
        if (text == "nan") {
            out = std::bit_cast<double>(kQuietNan);
            return true;
        }
        std::vector<unsigned char> bytes;
        const std::size_t prefix = std::strlen(kNanPrefix);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. Exactly 16 digits must follow, the number doubleToJson writes.
        if (text.rfind(kNanPrefix, 0) == 0 && text.size() == prefix + 16 &&
            decodeHex(text.substr(prefix), bytes)) {
            std::uint64_t bits = 0;
            // The first byte ends up highest, matching the digit order of doubleToJson.
            for (unsigned char b : bytes) bits = bits << 8 | b;
            const double nan = std::bit_cast<double>(bits);
            // Digits that spell an ordinary number are refused: "nan:3ff0000000000000" would be
            // 1.0.
            if (std::isnan(nan)) {
                out = nan;
                return true;
            }
        }
    }
    d.fail(pointer,
           "expected a number, \"inf\", \"-inf\", \"nan\" or \"nan:\" and 16 hex digits "
           "of a NaN, got " +
               describe(value));
    return false;
}

// `maximum` counts decoded bytes, not digits, and `out` changes only on success.
bool readHex(const Json &value, const std::string &pointer, Diagnostics &d, std::size_t maximum,
             std::vector<unsigned char> &out) {
    if (d.failed()) return false;
    std::vector<unsigned char> bytes;
    if (!value.is_string() || !decodeHex(value.get<std::string>(), bytes)) {
        d.fail(pointer, "expected a string of hex digits, two per byte, got " + describe(value));
        return false;
    }
    if (bytes.size() > maximum) {
        d.fail(pointer, "expected at most " + std::to_string(maximum) + " bytes, got " +
                            std::to_string(bytes.size()));
        return false;
    }
    out = std::move(bytes);
    return true;
}

// Splits a fixed-width field into the text up to the first zero and whatever follows that zero.
// With width 8 and the bytes 'a' 'b' 0 0 'x' 0 0 0, the name is "ab" and the rest is "0078": the
// terminator is implied and the zeros at the end are dropped.
void textToJson(const char *field, std::size_t width, const std::string &name,
                OrderedJson &object) {
    const auto *bytes = reinterpret_cast<const unsigned char *>(field);
    const std::size_t length = strnlen(field, width);
    if (isUtf8(bytes, length)) {
        object[name] = std::string(field, length);
    } else {
        // Text that is not valid UTF-8 cannot be a JSON string here, so its bytes go into an
        // object with the single key "hex".
        object[name] = {{"hex", hexOf(bytes, length)}};
    }
    // The text fills the field, or only the terminator follows it, so there is nothing more to
    // record.
    if (length + 1 >= width) return;
    std::size_t end = width;
    while (end > length + 1 && bytes[end - 1] == 0) --end;
    // The dropped zeros come back because readText clears the field before it copies.
    if (end > length + 1) object[name + "Bytes"] = hexOf(bytes + length + 1, end - length - 1);
}

// Puts a field together from the two keys textToJson writes, either of which may be null.
// Everything is checked in local lists first, so a refused value leaves the field as it was.
bool readText(const Json *text, const Json *after, const std::string &textPointer,
              const std::string &afterPointer, Diagnostics &d, char *field, std::size_t width) {
    if (d.failed()) return false;
    std::vector<unsigned char> name, rest;
    if (text != nullptr) {
        if (text->is_string()) {
            const std::string s = text->get<std::string>();
            name.assign(s.begin(), s.end());
        } else if (text->is_object() && text->size() == 1 && text->contains("hex")) {
            if (!readHex((*text)["hex"], textPointer + "/hex", d, width, name)) return false;
        } else {
            d.fail(textPointer, "expected a string or {\"hex\": ...}, got " + describe(*text));
            return false;
        }
        // A zero inside the name would end it early when the field is read, and the remainder
        // would then count as bytes after the text.
        if (!name.empty() && std::memchr(name.data(), 0, name.size()) != nullptr) {
            d.fail(textPointer, "expected a name without zero characters");
            return false;
        }
        // A name exactly as long as the field is allowed and has no terminator. The limit is in
        // bytes, so a character outside ASCII takes up more than one.
        if (name.size() > width) {
            d.fail(textPointer, "expected at most " + std::to_string(width) + " bytes, got " +
                                    std::to_string(name.size()));
            return false;
        }
    } else {
        // Without a new text the field keeps its text; only what follows may change.
        const std::size_t length = strnlen(field, width);
        name.assign(field, field + length);
    }
    // A name that fills the field has no terminator and nothing after it.
    const std::size_t room = name.size() < width ? width - name.size() - 1 : 0;
    // With width 8, a name of 2 bytes leaves room for 8 - 2 - 1 = 5 after the terminator; a name
    // of 7 or 8 leaves none.
    if (after != nullptr && !readHex(*after, afterPointer, d, room, rest)) return false;
    // Clearing the whole field supplies the terminator and also wipes old bytes after the text
    // when the document gives none.
    std::memset(field, 0, width);
    if (!name.empty()) std::memcpy(field, name.data(), name.size());
    // The extra 1 skips the terminator. A rest that is not empty passed the limit above, so it
    // ends within the field.
    if (!rest.empty()) std::memcpy(field + name.size() + 1, rest.data(), rest.size());
    return true;
}

}  // namespace preset_tool
