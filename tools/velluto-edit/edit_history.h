// The main panel's changes, for undo and redo in the window's own process: the settings as
// opened and, for each change since, the steps that made it and the page it was made on. The
// settings after a change are found, when an undo or redo first needs them, by playing the
// changes again from the last settings known (steps_replay.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace render {
class PluginHost;
}

namespace edit {

// Which way through the history: an undo (Ctrl+Z) or a redo (Ctrl+Shift+Z, Ctrl+Y).
enum class HistoryMove { undo, redo };

class EditHistory {
  public:
    explicit EditHistory(std::vector<char> opened);

    // A change made by `steps` (a JSON array of script steps) on `page`, after the present
    // settings; the changes undone before it are dropped.
    void record(std::string steps, int page);
    // The present settings are these, as the module saved them (the panel committed them).
    void know(std::vector<char> stream);

    bool canUndo() const { return position_ > 0; }
    bool canRedo() const { return position_ < changes_.size(); }
    // Whether the present settings are those opened: no change is left.
    bool atOpening() const { return position_ == 0; }
    // One change back or forth: answers "" with the settings there in `stream`, or why they
    // cannot be had (the position is then kept). The plug-in must have no panel open.
    std::string undo(render::PluginHost &plugin, std::vector<char> &stream);
    std::string redo(render::PluginHost &plugin, std::vector<char> &stream);

  private:
    struct Change {
        std::string steps;
        int page = -1;
        std::optional<std::vector<char>> after;  // the settings it left, once known
    };
    std::string moveTo(std::size_t position, render::PluginHost &plugin, std::vector<char> &stream);
    std::optional<std::vector<char>> &settingsAt(std::size_t position);
    std::string playFrom(std::size_t known, render::PluginHost &plugin);

    std::optional<std::vector<char>> opened_;
    std::vector<Change> changes_;
    std::size_t position_ = 0;  // how many of the changes the present settings have
};

}  // namespace edit
