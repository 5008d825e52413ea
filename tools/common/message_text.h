// The tools' messages are one line of text whatever a file held: names read from damaged
// files may carry control bytes, newlines or bytes that are not UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace tools {

// `text` with every byte that is not printable (control bytes, DEL, bytes outside a valid
// UTF-8 sequence) written as \xNN; valid UTF-8 letters stay.
std::string printable(std::string_view text);

// Writes "<tool>: <message>" to standard error, made printable, as one line.
void printError(std::string_view tool, std::string_view message);

}  // namespace tools
