// Temporary name, then rename: a rename within one folder replaces the target at once.
#include "whole_file.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <system_error>

namespace edit {

// Replaces a file in one step, and reads one back whole. The callback fills a temporary file in
// the target's folder, and only an empty answer from it lets the rename go ahead. When the
// callback or the rename reports a problem, the temporary file is removed and the message is
// passed on. The overload for bytes in memory is built on the one with the callback.
std::string writeWholeFile(const std::filesystem::path &target,
                           const std::function<std::string(const std::string &temporary)> &write) {
    // The process id keeps two processes that write the same target apart: a.vlt in process 42
    // goes through a.vlt.partial-42.
    const std::string temporary =
        target.string() + ".partial-" + std::to_string(static_cast<long>(::getpid()));
    std::string problem = write(temporary);
    std::error_code ec;
    if (problem.empty()) {
        std::filesystem::rename(temporary, target, ec);
        if (ec) problem = target.string() + ": cannot be written (" + ec.message() + ")";
    }
    if (!problem.empty()) std::filesystem::remove(temporary, ec);
    return problem;
}

std::string writeWholeFile(const std::filesystem::path &target, const std::string &bytes) {
    return writeWholeFile(target, [&](const std::string &temporary) -> std::string {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return target.string() + ": cannot be created";
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffer, so a write that fails only then, as on a full disk, still
        // shows in the test below.
        file.close();
        if (!file) return target.string() + ": cannot be written whole";
        return {};
    });
}

// An empty file gives an empty string, not nullopt; a folder gives nullopt.
std::optional<std::string> readWholeFile(const std::filesystem::path &file) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

}  // namespace edit
