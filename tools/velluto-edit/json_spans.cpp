// A scanner that follows JSON's grammar only as far as finding where values begin and end;
// the text has already been parsed, so it trusts the text's validity but never reads past it.
#include "json_spans.h"

#include <nlohmann/json.hpp>

namespace edit {

namespace {

// Walks the text once, left to right, with `at_` at the next unread byte. Each step answers false
// at the first mismatch, and scanJson() then drops the whole tree, so half-filled spans never get
// out. The text is held by reference and must outlive the scanner.
class Scanner {
  public:
    explicit Scanner(const std::string &text) : text_(text) {}

    // Objects and arrays call back here with `depth + 1`, so the limit bounds the recursion: the
    // root is depth 0, and a value at depth 201 is refused.
    bool value(JsonSpan &span, int depth) {
        skipBlanks();
        if (at_ >= text_.size() || depth > kMaxDepth) return false;
        span.begin = at_;
        const char c = text_[at_];
        bool ok = false;
        if (c == '{') {
            span.kind = JsonSpan::Kind::object;
            ok = object(span, depth);
        } else if (c == '[') {
            span.kind = JsonSpan::Kind::array;
            ok = array(span, depth);
        } else if (c == '"') {
            ok = string(nullptr);
        } else {
            while (at_ < text_.size() && !isDelimiter(text_[at_])) ++at_;
            // A number, true, false or null runs up to the next delimiter: in `[12,3]` the first
            // lies from 1 to 3. Nothing consumed means a value is missing, as after the comma in
            // `[1,]`.
            ok = at_ > span.begin;
        }
        span.end = at_;
        return ok;
    }

    bool atEnd() {
        skipBlanks();
        return at_ == text_.size();
    }

  private:
    static constexpr int kMaxDepth = 200;

    static bool isDelimiter(char c) {
        return c == ',' || c == '}' || c == ']' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    }

    void skipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\t' ||
                                      text_[at_] == '\n' || text_[at_] == '\r')) {
            ++at_;
        }
    }

    // Blanks are skipped even on a mismatch, but the character stays unread, so callers can try
    // the closing bracket first and the comma next.
    bool expect(char c) {
        skipBlanks();
        if (at_ >= text_.size() || text_[at_] != c) return false;
        ++at_;
        return true;
    }

    // A quoted string; `decoded` gets its value.
    bool string(std::string *decoded) {
        const std::size_t start = at_;
        ++at_;
        while (at_ < text_.size() && text_[at_] != '"') at_ += text_[at_] == '\\' ? 2 : 1;
        // The two-byte step over an escape can pass the end of a text that is cut off, hence `>=`.
        if (at_ >= text_.size()) return false;
        ++at_;
        if (decoded != nullptr) {
            const nlohmann::json parsed = nlohmann::json::parse(
                text_.begin() + static_cast<std::ptrdiff_t>(start),
                text_.begin() + static_cast<std::ptrdiff_t>(at_), nullptr, false);
            if (!parsed.is_string()) return false;
            *decoded = parsed.get<std::string>();
        }
        return true;
    }

    bool object(JsonSpan &span, int depth) {
        ++at_;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        for (;;) {
            skipBlanks();
            JsonSpan::Member member;
            // Taken after the blanks, so that an edit can cut exactly from one key to the next.
            member.keyBegin = at_;
            if (at_ >= text_.size() || text_[at_] != '"' || !string(&member.key)) return false;
            if (!expect(':')) return false;
            member.value = std::make_unique<JsonSpan>();
            if (!value(*member.value, depth + 1)) return false;
            span.members.push_back(std::move(member));
            if (expect('}')) return true;
            if (!expect(',')) return false;
        }
    }

    bool array(JsonSpan &span, int depth) {
        ++at_;
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            auto element = std::make_unique<JsonSpan>();
            if (!value(*element, depth + 1)) return false;
            span.elements.push_back(std::move(element));
            if (expect(']')) return true;
            if (!expect(',')) return false;
        }
    }

    const std::string &text_;
    std::size_t at_ = 0;
};

}  // namespace

const JsonSpan *JsonSpan::member(const std::string &key) const {
    // The last of equal keys is the one a parser keeps.
    for (auto m = members.rbegin(); m != members.rend(); ++m) {
        if (m->key == key) return m->value.get();
    }
    return nullptr;
}

std::optional<JsonSpan> scanJson(const std::string &text) {
    JsonSpan root;
    Scanner scanner(text);
    // Anything but blanks after the root value makes the text invalid: `{} x` gives no spans.
    if (!scanner.value(root, 0) || !scanner.atEnd()) return std::nullopt;
    return root;
}

// `/a~1b/c` gives `a/b` and `c`; an empty pointer gives no tokens, which findSpan() answers with
// the root.
std::vector<std::string> pointerTokens(const std::string &pointer) {
    std::vector<std::string> tokens;
    std::size_t at = 0;
    while (at < pointer.size() && pointer[at] == '/') {
        const std::size_t next = pointer.find('/', at + 1);
        std::string token =
            pointer.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1);
        std::string plain;
        for (std::size_t i = 0; i < token.size(); ++i) {
            // One pass from left to right, so `~01` becomes `~1` and is not undone a second time
            // into `/`.
            if (token[i] == '~' && i + 1 < token.size()) {
                plain += token[i + 1] == '1' ? '/' : '~';
                ++i;
            } else {
                plain += token[i];
            }
        }
        tokens.push_back(plain);
        if (next == std::string::npos) break;
        at = next;
    }
    return tokens;
}

// The result points into `root` and is valid only while that tree lives.
const JsonSpan *findSpan(const JsonSpan &root, const std::string &pointer) {
    const JsonSpan *span = &root;
    for (const std::string &token : pointerTokens(pointer)) {
        if (span->kind == JsonSpan::Kind::object) {
            span = span->member(token);
        } else if (span->kind == JsonSpan::Kind::array) {
            // Nine digits fit even a 32-bit unsigned long, so stoul cannot throw for range; the
            // checks for empty and non-digit tokens rule out its other exception.
            constexpr std::size_t kMaxIndexDigits = 9;
            if (token.empty() || token.size() > kMaxIndexDigits ||
                token.find_first_not_of("0123456789") != std::string::npos) {
                return nullptr;
            }
            const std::size_t index = std::stoul(token);
            span = index < span->elements.size() ? span->elements[index].get() : nullptr;
        } else {
            return nullptr;
        }
        if (span == nullptr) return nullptr;
    }
    return span;
}

}  // namespace edit
