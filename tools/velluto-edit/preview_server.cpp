// One request at a time, on the process's only thread: the panel opens on the instance as the
// last request left it, which is the state the window's panel is in, takes the steps and OK.
#include "preview_server.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "preview_render.h"
#include "steps_replay.h"

namespace edit {

namespace {

using nlohmann::json;

constexpr int kPictureNames = 2;  // the window reads one while the next is written

bool writeLine(int fd, const std::string &line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool writeStream(const std::filesystem::path &path, const std::vector<char> &stream) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    return static_cast<bool>(file);
}

std::optional<std::vector<char>> readStream(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    return std::vector<char>(std::istreambuf_iterator<char>(file),
                             std::istreambuf_iterator<char>());
}

}  // namespace

int servePreviews(render::PluginHost &plugin, EditedInstance &instance, const LoadedTarget &loaded,
                  const std::filesystem::path &folder, int replyFd) {
    PreviewRenderer renderer(plugin);
    std::string error;
    const bool prepared = renderer.prepare(loaded, error);
    int pictures = 0;
    int page = -1;  // the page the window shows; at first the one the panel opens on
    std::string line;
    while (std::getline(std::cin, line)) {
        const json request = json::parse(line, nullptr, false);
        std::string problem = prepared ? std::string() : error;
        if (problem.empty() && request.is_object() && request.contains("reset")) {
            // The window's panel opens again on these settings (an undo, a failed write).
            // An empty stream is a new instance's: the target did not exist yet.
            const std::optional<std::vector<char>> stream =
                readStream(request["reset"].get<std::string>());
            if (!stream || !instance.replace(*stream)) problem = "cannot go back";
            page = request.value("page", page);
        } else if (problem.empty()) {
            const json groups = request.is_array() ? json::array({request})
                                                   : request.value("groups", json::array());
            for (const json &group : groups) {
                problem = replaySteps(plugin, instance.handle(), group, page);
                if (!problem.empty()) break;
            }
        }
        json answer;
        if (problem.empty()) {
            const std::vector<char> stream = instance.save();
            const std::filesystem::path latest = folder / "settings.stream";
            const std::filesystem::path picture =
                folder / ("preview-" + std::to_string(pictures++ % kPictureNames) + ".png");
            if (!writeStream(latest, stream)) {
                problem = latest.string() + ": cannot be written";
            } else {
                problem = renderer.render(stream, picture);
            }
            if (problem.empty()) {
                answer = {{"picture", picture.string()}, {"stream", latest.string()}};
            }
        }
        if (!problem.empty()) answer = {{"error", problem}};
        if (!writeLine(replyFd, answer.dump())) return 1;
    }
    return 0;
}

}  // namespace edit
