// A rename within one folder replaces the target at once.
#include "hostsim/whole_file.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace hostsim {

namespace {

PartialFileNotice partialNotice = nullptr;

// For target "out/a.png" in process 42 this gives "out/.a.png.partial-42". Keeping the target's
// folder lets the rename replace the target in one step, and the process id keeps two processes
// writing the same target apart.
std::string temporaryBeside(const std::string &target) {
    const std::filesystem::path path(target);
    const std::string name = "." + path.filename().string() + ".partial-" +
                             std::to_string(static_cast<long>(::getpid()));
    return (path.parent_path() / name).string();
}

}  // namespace

void setPartialFileNotice(PartialFileNotice notice) {
    partialNotice = notice;
}

bool writeWholeFile(const std::string &target,
                    const std::function<bool(const std::string &temporary)> &write) {
    const std::string temporary = temporaryBeside(target);
    if (partialNotice != nullptr) partialNotice(temporary.c_str());
    bool ok = write(temporary);
    std::error_code ec;
    if (ok) {
        std::filesystem::rename(temporary, target, ec);
        ok = !ec;
    }
    // `ok` is settled by now, so the removal may overwrite `ec`. A file that was never created is
    // no error here.
    if (!ok) std::filesystem::remove(temporary, ec);
    // Withdrawn before `temporary` goes away, because the notice was handed that string's own
    // characters.
    if (partialNotice != nullptr) partialNotice(nullptr);
    return ok;
}

}  // namespace hostsim
