// Panels nest as the plug-in opens them: each window is modal over the one below it, and the
// file and envelope dialogs and the plug-in's error messages go over whichever panel is on top.
#include "window_user.h"

#include <vector>

#include "envelope_dialog.h"
#include "file_dialogs.h"
#include "main_window_dress.h"
#include "panel_window.h"

namespace edit {

namespace {

// Shows the plug-in's panels as GTK windows and answers its file and envelope requests with
// dialogs. Each run call keeps its window on a stack while the panel is open, and those dialogs
// take the top of the stack as their parent. The main panel's window is also held outside the
// stack until the object is destroyed, so questions asked after a failed write still have a window
// to stand over. Edits made in sub-panels and envelopes are reported through the shared
// UnsavedChanges.
constexpr const char *kMissingImagesTitle = "Missing Images — Velluto";

// The host holds callbacks that capture this object's address, so it must stay where it was built,
// and the host must outlive it because the destructor calls it.
class GtkWindowUser final : public WindowUser {
  public:
    GtkWindowUser(hostsim::Host &host, UnsavedChanges &changes, std::filesystem::path folder,
                  MainWindowDress *dress)
        : host_(host), changes_(changes), folder_(std::move(folder)), dress_(dress) {
        host.messages().setFileChooser([this](const std::string &title, const std::string &name,
                                              const std::string &directory) {
            return choosePluginFile(title, name, directory);
        });
        host.envelopes().setEditScript(
            [this](host::Envelope *envelope, const host::EnvelopeDescriptor *descriptor) {
                if (envelope == nullptr) return host::kEditCancelled;
                // top() is read when the editor opens, not when the callback is set, so the dialog
                // goes over the panel open at that moment. An answer other than cancelled marks a
                // change without comparing the envelope.
                const int answer = editEnvelopeInWindow(*envelope, descriptor, top());
                if (answer != host::kEditCancelled) changes_.mark();
                return answer;
            });
    }
    ~GtkWindowUser() override {
        // The callbacks point at this object, so they are taken back before it goes.
        host_.messages().setFileChooser(nullptr);
        host_.envelopes().setEditScript(nullptr);
        if (mainWindow_ != nullptr) {
            // The pending events are then worked off here, so the window's removal does not wait
            // for a later main loop.
            gtk_widget_destroy(mainWindow_);
            while (gtk_events_pending()) gtk_main_iteration();
        }
    }

    void run(hostsim::PanelView &view) override {
        const bool main = view.depth() == 0;
        if (main && mainWindow_ == nullptr) mainWindow_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
        if (main && dress_ != nullptr) dress_->restorePage(view);
        // top() is asked before this window joins the stack, so it gives the panel below, or null
        // for the first one.
        PanelWindow window(view, top(), messagesShown_, main ? mainWindow_ : nullptr,
                           main ? &changes_ : nullptr);
        if (main && dress_ != nullptr) {
            dress_->dress(window.window(), window.panelWidget(), view);
            window.setHistoryMove([this](HistoryMove move) { return dress_->closeToMove(move); });
        }
        windows_.push_back(window.window());
        // Told over the window once it is on the screen, so the user sees what it is about.
        if (main && !pendingMissing_.empty()) {
            // The callback waits until a main loop turns, and idle priority puts it behind GTK's
            // layout and drawing. GLib takes a plain function pointer, so the lambda captures
            // nothing and receives the object as data.
            g_idle_add(
                [](gpointer self) {
                    auto *user = static_cast<GtkWindowUser *>(self);
                    user->tellMissingImages();
                    return G_SOURCE_REMOVE;
                },
                this);
        }
        window.run();
        // Done while the PanelWindow still exists; it is destroyed only when this function
        // returns.
        if (main && dress_ != nullptr) dress_->undress();
        windows_.pop_back();
        // A sub-panel's OK hands its changes to the panel below.
        if (!main && view.closedWithOk().value_or(false)) changes_.mark();
    }

    // Asks up to two questions: whether to keep editing, then where to save. Only a chosen path
    // gives the answer elsewhere.
    SaveAnswer afterFailedWrite(const FailedWrite &failed) override {
        SaveAnswer answer;
        if (askAfterFailedWrite(mainWindow(), failed.problem) == FailedWriteAnswer::keepEditing) {
            answer.kind = SaveAnswer::Kind::keepEditing;
            return answer;
        }
        ChooserRequest request;
        request.title = "Save As";
        request.saving = true;
        request.folder = folderOf(failed.tried);
        request.name = failed.tried.filename().string();
        if (!failed.patterns.empty()) request.filters = {{failed.fileKind, failed.patterns}};
        const std::optional<std::string> chosen = chooseFile(mainWindow(), request);
        // Cancelling the chooser goes back to the panel: the changes are never dropped here.
        if (!chosen) {
            answer.kind = SaveAnswer::Kind::keepEditing;
            return answer;
        }
        answer.kind = SaveAnswer::Kind::elsewhere;
        answer.path = *chosen;
        return answer;
    }

    void showMissingImages(const std::vector<std::string> &lines) override {
        pendingMissing_ = lines;
    }

  private:
    void tellMissingImages() {
        // Taken out and cleared before the message shows, so a main panel opened again does not
        // queue the same message.
        const std::vector<std::string> lines = std::move(pendingMissing_);
        pendingMissing_.clear();
        std::string text;
        for (const std::string &line : lines) text += (text.empty() ? "" : "\n") + line;
        showMessage(mainWindow(), GTK_MESSAGE_WARNING, kMissingImagesTitle,
                    lines.size() == 1 ? "An image is missing" : "Some images are missing",
                    text + "\n\nThey are shown with a placeholder picture and keep their names.");
    }

    GtkWindow *top() const { return windows_.empty() ? nullptr : windows_.back(); }
    // When no panel is open the stack is empty but the main window may still stand, so it is
    // preferred over top().
    GtkWindow *mainWindow() const {
        return mainWindow_ != nullptr ? GTK_WINDOW(mainWindow_) : top();
    }

    // Made absolute first, since a bare name such as a.vlt has an empty parent. A folder that does
    // not exist gives way to the starting folder.
    std::filesystem::path folderOf(const std::filesystem::path &file) const {
        std::error_code ec;
        const std::filesystem::path folder = std::filesystem::absolute(file, ec).parent_path();
        return std::filesystem::is_directory(folder, ec) ? folder : folder_;
    }

    // Saving is asked for by the requester's title ("Save"), loading otherwise.
    std::optional<std::string> choosePluginFile(const std::string &title, const std::string &name,
                                                const std::string &directory) {
        ChooserRequest request;
        request.title = title;
        // The match is case-sensitive and may be anywhere in the title: "Save Preset" saves, "Load
        // Preset" loads.
        request.saving = title.find("Save") != std::string::npos;
        request.folder = directory.empty() ? folder_ : std::filesystem::path(directory);
        // A pattern such as "*.vlt" is no name to offer; a chosen name is, from its folder.
        if (!name.empty() && name.find('*') == std::string::npos) {
            const std::filesystem::path named(name);
            // A folder in the name wins over directory: /p/a.vlt opens the chooser in /p, and
            // a.vlt is offered only when saving.
            if (named.has_parent_path()) request.folder = named.parent_path();
            if (request.saving) request.name = named.filename().string();
        }
        request.filters = filtersFor(title, name);
        return chooseFile(top(), request);
    }

    hostsim::Host &host_;
    UnsavedChanges &changes_;
    std::filesystem::path folder_;
    GtkWidget *mainWindow_ = nullptr;
    // The open panels' windows, innermost last; run adds and removes its own, so nested calls
    // leave the order intact.
    std::vector<GtkWindow *> windows_;
    std::size_t messagesShown_ = 0;
    std::vector<std::string> pendingMissing_;
    MainWindowDress *dress_ = nullptr;
};

}  // namespace

std::unique_ptr<WindowUser> makeWindowUser(hostsim::Host &host, UnsavedChanges &changes,
                                           const std::filesystem::path &folder,
                                           MainWindowDress *dress) {
    return std::make_unique<GtkWindowUser>(host, changes, folder, dress);
}

}  // namespace edit
