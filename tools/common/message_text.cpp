// Escaping for one-line messages.
#include "message_text.h"

#include <cstdio>

namespace tools {

namespace {

// The length of the valid UTF-8 sequence of two to four bytes at `text[at]`, or 0.
std::size_t utf8SequenceAt(std::string_view text, std::size_t at) {
    // The cast matters because plain char may be signed, and then bytes from 0x80 up would compare
    // as negative numbers.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xbf;  // the allowed range of the second byte
    // Bytes 0x80 to 0xbf cannot start a sequence, and 0xc0 and 0xc1 could start only overlong
    // forms, so they end in the last branch.
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0) low = 0xa0;   // no overlong forms
        if (lead == 0xed) high = 0x9f;  // no surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0) low = 0x90;
        if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is refused here, before the bytes after the lead
    // are read.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xbf) return 0;
    }
    return length;
}

}  // namespace

std::string printable(std::string_view text) {
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = c >= 0x80 ? utf8SequenceAt(text, i) : 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // One byte is escaped and the scan resumes at the next, so a bad lead does not swallow
            // what follows: the bytes c3 28 come out as \xc3 and then a plain parenthesis.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xf];
            ++i;
        }
    }
    return out;
}

void printError(std::string_view tool, std::string_view message) {
    // The line end is added after escaping; passed through printable, it would turn into \x0a.
    const std::string line = std::string(tool) + ": " + printable(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

}  // namespace tools
