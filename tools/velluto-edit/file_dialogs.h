// The tool's own GTK dialogs: the file chooser (with the folder it starts in and filters for
// what is chosen), and the questions asked around OK and closing.
#pragma once

#include <gtk/gtk.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace edit {

struct FileFilter {
    std::string name;                   // "Velluto presets"
    std::vector<std::string> patterns;  // "*.vlt"
};

struct ChooserRequest {
    std::string title;
    bool saving = false;
    std::filesystem::path folder;     // where it starts; empty: GTK's choice
    std::string name;                 // saving: the name offered
    std::vector<FileFilter> filters;  // the first is chosen; "All files" is always added
};

std::optional<std::string> chooseFile(GtkWindow *parent, const ChooserRequest &request);

// The filters for what the plug-in asks for: images for "Load Image", presets for a name
// pattern such as "*.vlt".
std::vector<FileFilter> filtersFor(const std::string &title, const std::string &pattern);

enum class CloseAnswer { save, discard, cancel };
// Closing a window with unsaved changes.
CloseAnswer askCloseWithChanges(GtkWindow *parent, const std::string &what);

enum class FailedWriteAnswer { saveElsewhere, keepEditing };
FailedWriteAnswer askAfterFailedWrite(GtkWindow *parent, const std::string &problem);

// An error or warning with a title of its own, and the lines below it.
void showMessage(GtkWindow *parent, GtkMessageType type, const std::string &title,
                 const std::string &first, const std::string &second);

}  // namespace edit
