// Checked reading of JSON documents: every value is read through a JSON pointer, and the first
// problem (wrong type, value out of range, missing or unknown key) is kept with its place.
#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "record/labels.h"

namespace tools {

using Json = nlohmann::json;

// The first problem found; later reads do nothing once one is recorded.
class Diagnostics {
  public:
    bool failed() const { return failed_; }
    // "<pointer>: <text>", or empty.
    const std::string &message() const { return message_; }
    const std::string &pointer() const { return pointer_; }
    void fail(const std::string &pointer, const std::string &text);

  private:
    bool failed_ = false;
    std::string pointer_;
    std::string message_;
};

std::string childPointer(const std::string &parent, std::string_view key);
// A number as the messages write it ("1e+06", "0.5").
std::string numberText(double value);
std::string childPointer(const std::string &parent, std::size_t index);

// Far deeper than any document the tools read (a scene's instance settings reach about a
// dozen levels). The library builds, copies and walks values recursively, so deeper nesting is
// refused before any value is built.
inline constexpr int kMaxJsonNesting = 100;

// Parses `text`; on any error of the JSON library (syntax, a number that does not fit, ...)
// or nesting deeper than kMaxJsonNesting, records "line L, column C: <what>" and answers null.
std::optional<Json> parseJson(const std::string &text, Diagnostics &diagnostics);

// Runs `read`; an error the JSON library throws from it (a type error, say) becomes a problem
// recorded at `pointer` instead of ending the program. Answers whether `read` succeeded.
bool readGuarded(Diagnostics &diagnostics, const std::string &pointer,
                 const std::function<bool()> &read);

// Single values. Each answers false (and records the problem) when the value does not fit.
bool readNumber(const Json &value, const std::string &pointer, Diagnostics &d, double &out,
                double minimum, double maximum);
bool readInteger(const Json &value, const std::string &pointer, Diagnostics &d, long &out,
                 long minimum, long maximum);
// true/false, or the integers 0 and 1 as the record stores them.
bool readBoolean(const Json &value, const std::string &pointer, Diagnostics &d, bool &out);
bool readString(const Json &value, const std::string &pointer, Diagnostics &d, std::string &out);
// A text the record keeps in a fixed, zero-terminated field: `minBytes`..`maxBytes` bytes of
// UTF-8 (counted in bytes, as the field holds them) and no NUL, which would end the text there
// and make two different names one.
bool readFieldText(const Json &value, const std::string &pointer, Diagnostics &d, std::string &out,
                   std::size_t minBytes, std::size_t maxBytes);
// The same checks on a text already read.
bool checkFieldText(const std::string &text, const std::string &pointer, Diagnostics &d,
                    std::size_t minBytes, std::size_t maxBytes);
bool readNumbers(const Json &value, const std::string &pointer, Diagnostics &d, double *out,
                 std::size_t count, double minimum, double maximum);
// One of `choices` (surrounding blanks ignored); answers its index.
bool readChoice(const Json &value, const std::string &pointer, Diagnostics &d,
                const velluto::LabelTable &choices, int &out);

// The same for a list of words of the tool's own (no padding).
bool readChoice(const Json &value, const std::string &pointer, Diagnostics &d,
                const std::vector<std::string> &choices, int &out);

// The table's entries without padding, quoted and separated by commas, for messages.
std::string choiceList(const velluto::LabelTable &choices);

// Reads the keys of one object. Keys asked for are the keys allowed: finish() reports any
// other key as unknown, naming the ones that were expected.
class ObjectReader {
  public:
    ObjectReader(const Json &value, std::string pointer, Diagnostics &diagnostics);

    bool valid() const { return object_ != nullptr && !diagnostics_.failed(); }
    const std::string &pointer() const { return pointer_; }
    Diagnostics &diagnostics() { return diagnostics_; }

    // The value of `key`, or null when absent. Marks the key as known.
    const Json *find(std::string_view key);
    // Like find, but records "expected the key" when absent.
    const Json *require(std::string_view key);
    std::string pointerOf(std::string_view key) const { return childPointer(pointer_, key); }

    void number(std::string_view key, double &out, double minimum, double maximum);
    void integer(std::string_view key, int &out, long minimum, long maximum);
    void boolean(std::string_view key, bool &out);
    void string(std::string_view key, std::string &out);
    void numbers(std::string_view key, double *out, std::size_t count, double minimum,
                 double maximum);

    // Reports unknown keys; answers whether everything read so far was sound.
    bool finish();

  private:
    const Json *object_ = nullptr;
    std::string pointer_;
    Diagnostics &diagnostics_;
    std::vector<std::string> known_;
};

}  // namespace tools
