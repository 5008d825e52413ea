// Bounded whole-file reads and all-or-nothing writes.
#include "tool_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interruption.h"

namespace preset_tool {

namespace fs = std::filesystem;

namespace {

struct DescriptorScope {
    int descriptor;
    ~DescriptorScope() { ::close(descriptor); }
};

}  // namespace

std::string readWholeFile(const std::string &path, std::size_t maximum,
                          std::vector<unsigned char> &out) {
    // Opened before it is checked, and checked through the open descriptor, so that a file
    // swapped for a pipe between the two cannot block the tool. O_NONBLOCK keeps the open
    // itself from waiting on a FIFO with no writer.
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        if (errno == ENOENT) return "cannot be opened (no such file)";
        std::error_code error;
        if (fs::is_directory(path, error)) return "is a folder, not a file";
        return "cannot be opened (" + std::generic_category().message(errno) + ")";
    }
    const DescriptorScope scope{descriptor};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0) return "cannot be read";
    if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    if (size > maximum) {
        return "is too large (" + std::to_string(size) + " bytes; at most " +
               std::to_string(maximum) + " are read)";
    }
    out.resize(static_cast<std::size_t>(size));
    std::size_t done = 0;
    while (done < out.size()) {
        const ssize_t got = ::read(descriptor, out.data() + done, out.size() - done);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return "cannot be read";
        done += static_cast<std::size_t>(got);
    }
    return {};
}

std::string writeFileWhole(const std::string &path, const std::vector<unsigned char> &bytes) {
    // Beside the target, so that the rename stays on one file system.
    const std::string temporary = path + ".partial-" + std::to_string(::getpid());
    // `temporary` is declared earlier and so destroyed later, which keeps this pointer valid for
    // the whole scope.
    const tools::PartialFileScope partial(temporary.c_str());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return "cannot be created";
        file.write(reinterpret_cast<const char *>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a late write error shows in the test below, before the
        // rename can replace the target.
        file.close();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return "cannot be written";
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return "cannot be written (" + error.message() + ")";
    }
    return {};
}

}  // namespace preset_tool
