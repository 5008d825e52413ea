// The user's session at the panels as script steps: every action on the main panel, with the
// sub-panels it opened and the answers given to its file requests and envelope edits, becomes
// the steps that perform it again on another host (velluto-edit's preview process).
#pragma once

#include <functional>
#include <string>

#include "hostsim/user_actions.h"

namespace edit {

class SessionSteps {
  public:
    // Called with each finished action on the main panel (closing it aside): the action, and
    // the steps (a JSON array) that do the same.
    using Listener = std::function<void(const hostsim::UserAction &action, std::string steps)>;

    // `discardedSaves`: where a replayed preset save writes instead of the user's file.
    SessionSteps(std::string discardedSaves, Listener listener)
        : discardedSaves_(std::move(discardedSaves)), listener_(std::move(listener)) {}

    // The host's action observer.
    void note(const hostsim::UserAction &action, bool finished);

  private:
    std::string discardedSaves_;
    Listener listener_;
    std::string answers_;  // steps, comma-separated, of the group under way
    std::string actions_;
    bool underWay_ = false;
};

}  // namespace edit
