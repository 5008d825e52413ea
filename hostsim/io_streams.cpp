// Object I/O states over memory and over files.
#include "hostsim/io_streams.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "hostsim/regular_file.h"

namespace hostsim {

// Adapts in-memory byte buffers and stdio files to the host's save and load states. Each state
// pairs a mode with the object's own address and a static callback, which casts that address back
// and moves bytes. So the object must outlive the state made from it and stay at the same address.
// Callbacks return the number of bytes moved, and 0 for null pointers, a length of zero or less,
// or a file that is not open.
host::SaveState MemoryWriter::saveState(int mode) {
    return {mode, this, &MemoryWriter::write};
}

int MemoryWriter::write(void *context, const char *bytes, int length) {
    if (context == nullptr || bytes == nullptr || length <= 0) return 0;
    auto *self = static_cast<MemoryWriter *>(context);
    self->bytes_.insert(self->bytes_.end(), bytes, bytes + length);
    return length;
}

host::LoadState MemoryReader::loadState(int mode) {
    return {mode, this, &MemoryReader::read};
}

int MemoryReader::read(void *context, char *bytes, int length) {
    if (context == nullptr || bytes == nullptr || length <= 0) return 0;
    auto *self = static_cast<MemoryReader *>(context);
    // With 10 bytes held and position 8, a request for 4 gives min(4, 2) = 2 and moves the
    // position to 10; the next call returns 0.
    const std::size_t count =
        std::min<std::size_t>(static_cast<std::size_t>(length), self->remaining());
    if (count == 0) return 0;
    std::memcpy(bytes, self->bytes_.data() + self->position_, count);
    self->position_ += count;
    return static_cast<int>(count);
}

FileWriter::FileWriter(const std::string &path) : path_(path) {
    file_ = std::fopen(path.c_str(), "wb");
    if (file_ == nullptr) {
        error_ = "cannot create '" + path + "' for writing: " + std::strerror(errno);
    }
}

FileWriter::~FileWriter() {
    close();
}

host::SaveState FileWriter::saveState(int mode) {
    return {mode, this, &FileWriter::write};
}

bool FileWriter::close() {
    // Repeat calls land here and give the first outcome again, since a failed open or close leaves
    // its text in error_.
    if (file_ == nullptr) return error_.empty();
    // The error flag must be read before fclose, which ends the stream. fclose also flushes
    // buffered bytes, so a failed write may first show there.
    const bool written = std::ferror(file_) == 0;
    const bool closed = std::fclose(file_) == 0;
    // Keeps the destructor's close() from closing the stream twice and makes later writes return
    // 0.
    file_ = nullptr;
    if (!written || !closed) {
        error_ = "cannot write '" + path_ + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

int FileWriter::write(void *context, const char *bytes, int length) {
    if (context == nullptr || bytes == nullptr || length <= 0) return 0;
    auto *self = static_cast<FileWriter *>(context);
    if (self->file_ == nullptr) return 0;
    return static_cast<int>(std::fwrite(bytes, 1, static_cast<std::size_t>(length), self->file_));
}

FileReader::FileReader(const std::string &path) {
    // Only a regular file: a pipe would be waited on, a device read without end.
    std::string problem;
    const int fd = openRegularFile(path, problem);
    if (fd >= 0) {
        // On success the stream owns the descriptor and fclose releases it; on failure it is still
        // ours to close.
        file_ = ::fdopen(fd, "rb");
        if (file_ == nullptr) {
            // Taken before close(), which may change errno.
            problem = std::strerror(errno);
            ::close(fd);
        }
    }
    if (file_ == nullptr) error_ = "cannot open '" + path + "' for reading: " + problem;
}

FileReader::~FileReader() {
    if (file_ != nullptr) std::fclose(file_);
}

host::LoadState FileReader::loadState(int mode) {
    return {mode, this, &FileReader::read};
}

int FileReader::read(void *context, char *bytes, int length) {
    if (context == nullptr || bytes == nullptr || length <= 0) return 0;
    auto *self = static_cast<FileReader *>(context);
    if (self->file_ == nullptr) return 0;
    return static_cast<int>(std::fread(bytes, 1, static_cast<std::size_t>(length), self->file_));
}

}  // namespace hostsim
