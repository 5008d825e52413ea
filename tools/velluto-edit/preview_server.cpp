// One request at a time, on the process's only thread: the panel opens on the instance as the
// last request left it, which is the state the window's panel is in (a panel opened on its
// committed settings shows them as the one that made them), takes the steps and OK.
#include "preview_server.h"

#include <unistd.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/panels/json_script.h"
#include "preview_render.h"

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

// The script's user, on the page the window shows: the renderer loads instances, and a load
// leaves the module's current channel on Color, while the window's panel stays where it is.
class ShadowUser final : public hostsim::PanelUser {
  public:
    ShadowUser(hostsim::ScriptUser &script, int &page) : script_(script), page_(page) {}
    void run(hostsim::PanelView &view) override {
        const std::vector<int> tabs = view.findAll(hostsim::ControlType::tabChoice);
        if (view.depth() != 0 || tabs.empty()) {
            script_.run(view);
            return;
        }
        if (page_ >= 0 && view.integer(tabs.front()) != page_) view.pick(tabs.front(), page_);
        script_.run(view);
        page_ = view.integer(tabs.front());
    }

  private:
    hostsim::ScriptUser &script_;
    int &page_;
};

// The steps, then OK on the main panel: the instance then holds the panel's settings.
std::string performSteps(render::PluginHost &plugin, EditedInstance &instance, const json &group,
                         int &page) {
    if (!group.is_array()) return "a group of steps is a JSON array";
    json steps = group;
    steps.push_back("ok");
    std::string error;
    std::optional<hostsim::ScriptUser> read =
        hostsim::ScriptUser::read(json{{"steps", steps}}.dump(), error);
    if (!read) return error;
    hostsim::ScriptUser script = std::move(*read);
    auto user = std::make_shared<ShadowUser>(script, page);
    hostsim::Host &host = plugin.host();
    host.panels().setUser(user);
    const std::optional<int> result = plugin.openInterface(instance.handle());
    host.panels().setUser(std::shared_ptr<hostsim::PanelUser>());
    if (!result || *result != 0) return "the settings panel could not be opened";
    if (script.failed()) return script.error();
    return {};
}

bool writeStream(const std::filesystem::path &path, const std::vector<char> &stream) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(stream.data(), static_cast<std::streamsize>(stream.size()));
    return static_cast<bool>(file);
}

std::vector<char> readStream(const std::filesystem::path &path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

}  // namespace

int servePreviews(render::PluginHost &plugin, EditedInstance &instance, const LoadedTarget &loaded,
                  const std::filesystem::path &folder, int replyFd) {
    PreviewRenderer renderer(plugin);
    std::string error;
    const bool prepared = renderer.prepare(loaded, error);
    int pictures = 0;
    int saved = 0;
    int page = -1;  // the page the window shows; at first the one the panel opens on
    std::string line;
    while (std::getline(std::cin, line)) {
        const json request = json::parse(line, nullptr, false);
        std::string problem = prepared ? std::string() : error;
        json streams = json::array();
        if (problem.empty() && request.is_object() && request.contains("reset")) {
            // Back to a state this process saved before (the window's undo).
            const std::vector<char> stream = readStream(request["reset"].get<std::string>());
            if (stream.empty() || !instance.replace(stream)) problem = "cannot go back";
        } else if (problem.empty()) {
            const json groups = request.is_array() ? json::array({request})
                                                   : request.value("groups", json::array());
            for (const json &group : groups) {
                problem = performSteps(plugin, instance, group, page);
                if (!problem.empty()) break;
                const std::filesystem::path file =
                    folder / ("settings-" + std::to_string(saved++) + ".stream");
                if (!writeStream(file, instance.save())) {
                    problem = file.string() + ": cannot be written";
                    break;
                }
                streams.push_back(file.string());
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
                answer = {{"picture", picture.string()},
                          {"stream", latest.string()},
                          {"streams", streams}};
            }
        }
        if (!problem.empty()) answer = {{"error", problem}};
        if (!writeLine(replyFd, answer.dump())) return 1;
    }
    return 0;
}

}  // namespace edit
