// Panels nest as the plug-in opens them: each window is modal over the one below it, and the
// file and envelope dialogs and the plug-in's error messages go over whichever panel is on top.
#include "window_user.h"

#include <gtk/gtk.h>

#include <vector>

#include "envelope_dialog.h"
#include "main_window_dress.h"
#include "panel_window.h"

namespace edit {

namespace {

class WindowUser final : public hostsim::PanelUser {
  public:
    WindowUser(hostsim::Host &host, MainWindowDress *dress) : dress_(dress) {
        host.messages().setFileChooser(
            [this](const std::string &title, const std::string &name,
                   const std::string &directory) { return chooseFile(title, name, directory); });
        host.envelopes().setEditScript(
            [this](host::Envelope *envelope, const host::EnvelopeDescriptor *descriptor) {
                if (envelope == nullptr) return host::kEditCancelled;
                return editEnvelopeInWindow(*envelope, descriptor, top());
            });
    }

    void run(hostsim::PanelView &view) override {
        PanelWindow window(view, top(), messagesShown_);
        if (view.depth() == 0 && dress_ != nullptr) dress_->dress(window.window(), view);
        windows_.push_back(window.window());
        window.run();
        windows_.pop_back();
    }

  private:
    GtkWindow *top() const { return windows_.empty() ? nullptr : windows_.back(); }

    // Saving is asked for by the requester's title ("Save"), loading otherwise.
    std::optional<std::string> chooseFile(const std::string &title, const std::string &name,
                                          const std::string &directory) {
        const bool saving = title.find("Save") != std::string::npos;
        GtkWidget *dialog = gtk_file_chooser_dialog_new(
            title.c_str(), top(),
            saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "Cancel",
            GTK_RESPONSE_CANCEL, saving ? "Save" : "Open", GTK_RESPONSE_ACCEPT, nullptr);
        GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
        gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
        if (!directory.empty()) gtk_file_chooser_set_current_folder(chooser, directory.c_str());
        // A pattern such as "*.vlt" is no name to offer.
        if (saving && !name.empty() && name.find('*') == std::string::npos) {
            gtk_file_chooser_set_current_name(chooser, name.c_str());
        }
        std::optional<std::string> chosen;
        if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
            if (char *file = gtk_file_chooser_get_filename(chooser)) {
                chosen = file;
                g_free(file);
            }
        }
        gtk_widget_destroy(dialog);
        while (gtk_events_pending()) gtk_main_iteration();
        return chosen;
    }

    std::vector<GtkWindow *> windows_;
    std::size_t messagesShown_ = 0;
    MainWindowDress *dress_ = nullptr;
};

}  // namespace

std::unique_ptr<hostsim::PanelUser> makeWindowUser(hostsim::Host &host, MainWindowDress *dress) {
    return std::make_unique<WindowUser>(host, dress);
}

}  // namespace edit
