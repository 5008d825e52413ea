// Whether the edited instance has changes that no file holds yet: set by the panels' front
// end when the user changes something, cleared when OK's write succeeds. Whoever shows it
// (a window's title) listens for the switch.
#pragma once

#include <functional>
#include <utility>

namespace edit {

class UnsavedChanges {
  public:
    bool any() const { return any_; }
    void mark() { set(true); }
    void clear() { set(false); }
    // Called with the new state each time it switches.
    void setListener(std::function<void(bool unsaved)> listener) {
        listener_ = std::move(listener);
    }

  private:
    void set(bool unsaved) {
        if (unsaved == any_) return;
        any_ = unsaved;
        if (listener_) listener_(any_);
    }

    bool any_ = false;
    std::function<void(bool)> listener_;
};

}  // namespace edit
