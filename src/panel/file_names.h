// Texts the host hands back into fixed buffers: a name that fills a buffer to its last byte
// may have been cut, so it is refused with a message instead of being opened.
#pragma once

namespace velluto {

// True when `text` (read into a buffer of `size` bytes) has room for its terminator, so it
// cannot have been cut; otherwise tells the user through "Info Messages".
bool nameFits(const char *text, int size);

// Tells the user that a chosen name is longer than the `size`-byte buffer allows.
void reportNameTooLong(int size);

}  // namespace velluto
