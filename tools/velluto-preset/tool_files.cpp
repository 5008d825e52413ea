// Bounded whole-file reads and all-or-nothing writes.
#include "tool_files.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include <unistd.h>

#include "interruption.h"

namespace preset_tool {

namespace fs = std::filesystem;

// Reads a file completely into memory up to a caller's limit, and replaces a file through a
// temporary sibling. The two functions share no state and report alike: an empty string means
// success, anything else is a phrase without the path, which the caller has to supply. Reading
// checks kind and size before it allocates; writing closes the temporary before renaming it.
std::string readWholeFile(const std::string &path, std::size_t maximum,
                          std::vector<unsigned char> &out) {
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error || !fs::exists(status)) return "cannot be opened (no such file)";
    if (fs::is_directory(status)) return "is a folder, not a file";
    if (!fs::is_regular_file(status)) return "is not a regular file";
    const std::uintmax_t size = fs::file_size(path, error);
    if (error) return "cannot be read (" + error.message() + ")";
    // Tested before the buffer is sized, so an oversized file costs no memory; a file of exactly
    // `maximum` bytes passes.
    if (size > maximum) {
        return "is too large (" + std::to_string(size) + " bytes; at most " +
               std::to_string(maximum) + " are read)";
    }
    std::ifstream file(path, std::ios::binary);
    if (!file) return "cannot be opened";
    // From here on a failure leaves `out` resized, so its contents count only after an empty
    // answer.
    out.resize(static_cast<std::size_t>(size));
    file.read(reinterpret_cast<char *>(out.data()), static_cast<std::streamsize>(size));
    // Catches a file that shrank after its size was taken; an empty file passes with 0 equal to 0.
    if (static_cast<std::uintmax_t>(file.gcount()) != size) return "cannot be read";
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
