// Opened without blocking (a pipe with no writer would wait for one), then checked through
// the open descriptor, so that what is read is what was checked.
#include "hostsim/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace hostsim {

namespace {

// Opens a path, checks the resulting descriptor and reads from that same descriptor, so swapping
// the file under its name in between changes nothing. Problems travel as text, and an empty string
// means success. Both the check and the whole-file read start with openRegularFile() and then
// apply the caller's cap.
constexpr std::size_t kReadBlock = 64 * 1024;

// ENOTDIR means that a parent in the path is not a folder, so the file cannot exist either.
std::string openProblem(int error) {
    if (error == ENOENT || error == ENOTDIR) return "not found";
    return std::string("cannot be opened (") + std::strerror(error) + ")";
}

std::string tooLarge(std::uintmax_t size, std::uintmax_t maxBytes) {
    return "is larger than such a file may be (" + byteCountText(size) + "; at most " +
           byteCountText(maxBytes) + ")";
}

// The descriptor's file is regular and within the cap; `size` gets its size.
std::string statProblem(int fd, std::uintmax_t maxBytes, std::uintmax_t &size) {
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return std::string("cannot be read (") + std::strerror(errno) + ")";
    }
    // A folder can be opened read-only, so it is caught here and not by the open.
    if (S_ISDIR(status.st_mode)) return "is a folder, not a file";
    if (!S_ISREG(status.st_mode)) return "is not a regular file";
    size = static_cast<std::uintmax_t>(status.st_size);
    return size > maxBytes ? tooLarge(size, maxBytes) : "";
}

}  // namespace

int openRegularFile(const std::filesystem::path &path, std::string &problem) {
    // O_NOCTTY keeps a terminal device from becoming the process's controlling terminal just by
    // being opened.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        problem = openProblem(errno);
        return -1;
    }
    std::uintmax_t size = 0;
    // The largest possible cap switches the size test off; callers with a limit check again.
    problem = statProblem(fd, UINTMAX_MAX, size);
    if (!problem.empty()) {
        ::close(fd);
        return -1;
    }
    // Reads of a regular file do not block; the flag only mattered for opening.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::string regularFileProblem(const std::filesystem::path &path, std::uintmax_t maxBytes) {
    std::string problem;
    const int fd = openRegularFile(path, problem);
    if (fd < 0) return problem;
    std::uintmax_t size = 0;
    problem = statProblem(fd, maxBytes, size);
    ::close(fd);
    return problem;
}

// On any problem `bytes` keeps its old content, because the data gathers in a local string until
// the end.
std::string readRegularFile(const std::filesystem::path &path, std::uintmax_t maxBytes,
                            std::string &bytes) {
    std::string problem;
    const int fd = openRegularFile(path, problem);
    if (fd < 0) return problem;
    std::uintmax_t size = 0;
    problem = statProblem(fd, maxBytes, size);
    std::string read;
    // Reserved only once the size has passed the cap, so an oversized file never causes a huge
    // allocation.
    if (problem.empty()) read.reserve(static_cast<std::size_t>(size));
    char block[kReadBlock];
    while (problem.empty()) {
        const ssize_t got = ::read(fd, block, sizeof block);
        // A signal interrupted the read before any data came; try again.
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::string("cannot be read (") + std::strerror(errno) + ")";
        } else if (got == 0) {
            break;
        } else if (read.size() + static_cast<std::size_t>(got) > maxBytes) {
            // Tested before appending, so the buffer never exceeds the cap even if the file grew
            // after its size was taken.
            problem = tooLarge(read.size() + static_cast<std::size_t>(got), maxBytes);
        } else {
            read.append(block, static_cast<std::size_t>(got));
        }
    }
    ::close(fd);
    if (problem.empty()) bytes = std::move(read);
    return problem;
}

std::string byteCountText(std::uintmax_t bytes) {
    static const char *const units[] = {"KiB", "MiB", "GiB", "TiB"};
    if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    // 1572864 bytes start as 1536 KiB and become 1.5 MiB. Division stops at the last unit, so
    // larger sizes stay in TiB.
    while (value >= 1024.0 && unit + 1 < std::size(units)) {
        value /= 1024.0;
        ++unit;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.3g %s", value, units[unit]);
    return text;
}

}  // namespace hostsim
