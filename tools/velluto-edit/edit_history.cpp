// Only the changes since the panel last opened on known settings are unknown, and they are
// played again together, in order, to the last: the module keeps some state across instances
// (the channel a Copy took), and so it is left as the user's own session left it.
#include "edit_history.h"

#include <nlohmann/json.hpp>

#include "edited_instance.h"
#include "plugin_host.h"
#include "steps_replay.h"

namespace edit {

EditHistory::EditHistory(std::vector<char> opened) : opened_(std::move(opened)) {}

void EditHistory::record(std::string steps, int page) {
    changes_.resize(position_);
    changes_.push_back({std::move(steps), page, std::nullopt});
    position_ = changes_.size();
}

void EditHistory::know(std::vector<char> stream) {
    settingsAt(position_) = std::move(stream);
}

std::string EditHistory::undo(render::PluginHost &plugin, std::vector<char> &stream) {
    if (!canUndo()) return "there is no change to undo";
    return moveTo(position_ - 1, plugin, stream);
}

std::string EditHistory::redo(render::PluginHost &plugin, std::vector<char> &stream) {
    if (!canRedo()) return "there is no change to redo";
    return moveTo(position_ + 1, plugin, stream);
}

std::optional<std::vector<char>> &EditHistory::settingsAt(std::size_t position) {
    return position == 0 ? opened_ : changes_[position - 1].after;
}

std::string EditHistory::moveTo(std::size_t position, render::PluginHost &plugin,
                                std::vector<char> &stream) {
    if (!settingsAt(position)) {
        std::size_t known = position;
        while (!settingsAt(known)) --known;  // the opening settings are always known
        if (std::string problem = playFrom(known, plugin); !problem.empty()) return problem;
    }
    stream = *settingsAt(position);
    position_ = position;
    return {};
}

std::string EditHistory::playFrom(std::size_t known, render::PluginHost &plugin) {
    EditedInstance instance(plugin);
    if (!instance.create(*settingsAt(known))) return "the module could not create an instance";
    hostsim::Messages &messages = plugin.host().messages();
    const std::size_t told = messages.errors().size();
    std::string problem;
    for (std::size_t next = known + 1; next <= changes_.size() && problem.empty(); ++next) {
        Change &change = changes_[next - 1];
        int page = change.page;
        problem = replaySteps(plugin, instance.handle(), nlohmann::json::parse(change.steps), page);
        if (problem.empty() && !change.after) change.after = instance.save();
    }
    // The user has seen what the plug-in said the first time.
    messages.keepFirstErrors(told);
    return problem;
}

}  // namespace edit
