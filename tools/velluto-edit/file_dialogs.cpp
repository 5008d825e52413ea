// Each question names its answers as buttons, as desktop dialogs do: the safe one is the
// default, so Enter or Escape never loses work.
#include "file_dialogs.h"

#include <algorithm>

namespace edit {

namespace {

// Titles name the question, then the program, as desktop dialogs do.
constexpr const char *kUnsavedTitle = "Unsaved Changes — Velluto";
constexpr const char *kNotSavedTitle = "Not Saved — Velluto";
// Written in lower case only, since addFilter makes each pattern match both cases.
constexpr const char *kImagePatterns[] = {"*.png", "*.jpg", "*.jpeg", "*.tif", "*.tiff",
                                          "*.tga", "*.exr", "*.hdr",  "*.bmp", "*.iff"};

// Builds two texts from the patterns: the one GTK matches with, and the plain one the user reads
// after the filter's name, as in "Images (*.png, *.jpg)".
void addFilter(GtkFileChooser *chooser, const FileFilter &wanted) {
    GtkFileFilter *filter = gtk_file_filter_new();
    std::string shown = wanted.name;
    std::string list;
    for (const std::string &pattern : wanted.patterns) {
        // Patterns match case-blind, as image names come in both cases.
        std::string either;
        for (const char c : pattern) {
            const char lower = static_cast<char>(g_ascii_tolower(c));
            const char upper = static_cast<char>(g_ascii_toupper(c));
            // A letter becomes a bracket pair, and a character without case stays as it is, so
            // "*.png" turns into "*.[pP][nN][gG]". The braces build a string from four single
            // characters.
            either += lower == upper ? std::string(1, c) : std::string{'[', lower, upper, ']'};
        }
        gtk_file_filter_add_pattern(filter, either.c_str());
        list += (list.empty() ? "" : ", ") + pattern;
    }
    if (!list.empty()) shown += " (" + list + ")";
    gtk_file_filter_set_name(filter, shown.c_str());
    gtk_file_chooser_add_filter(chooser, filter);
}

}  // namespace

// The title is tried first, so a title with "Image" in it gets the image list whatever the pattern
// says. After that only a pattern with a star counts: "*.vlt" is named as presets, "*.txt" as
// matching files, and "look.vlt" gives no filter at all.
std::vector<FileFilter> filtersFor(const std::string &title, const std::string &pattern) {
    if (title.find("Image") != std::string::npos) {
        return {{"Images",
                 std::vector<std::string>(std::begin(kImagePatterns), std::end(kImagePatterns))}};
    }
    if (pattern.find('*') != std::string::npos) {
        const bool preset = pattern.find(".vlt") != std::string::npos;
        return {{preset ? "Velluto presets" : "Matching files", {pattern}}};
    }
    return {};
}

// Answers nothing when the user cancels, and also when the choice has no local file name.
std::optional<std::string> chooseFile(GtkWindow *parent, const ChooserRequest &request) {
    GtkWidget *dialog = gtk_file_chooser_dialog_new(
        request.title.c_str(), parent,
        request.saving ? GTK_FILE_CHOOSER_ACTION_SAVE : GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
        GTK_RESPONSE_CANCEL, request.saving ? "_Save" : "_Open", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    GtkFileChooser *chooser = GTK_FILE_CHOOSER(dialog);
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    // The error code form of is_directory does not throw on an unreadable path. A folder that is
    // empty or gone is skipped, and GTK picks where to start.
    std::error_code ec;
    if (!request.folder.empty() && std::filesystem::is_directory(request.folder, ec)) {
        gtk_file_chooser_set_current_folder(chooser, request.folder.c_str());
    }
    // GTK takes a suggested name only when saving; when opening, a name has to belong to an
    // existing file.
    if (request.saving && !request.name.empty()) {
        gtk_file_chooser_set_current_name(chooser, request.name.c_str());
    }
    for (const FileFilter &filter : request.filters) addFilter(chooser, filter);
    // Added last and only beside other filters, so a narrow filter cannot hide the file the user
    // is after. Without filters the chooser shows everything anyway.
    if (!request.filters.empty()) addFilter(chooser, {"All files", {"*"}});
    std::optional<std::string> chosen;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_ACCEPT) {
        // GTK hands over a newly allocated string, which is copied and then freed here.
        if (char *file = gtk_file_chooser_get_filename(chooser)) {
            chosen = file;
            g_free(file);
        }
    }
    // The file name must be read before this, since the chooser goes with the dialog. Running the
    // pending events afterwards lets the window leave the screen before the caller starts on
    // longer work.
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    return chosen;
}

// `what` goes in as an argument to the format, so a percent sign in a file name is shown as it is.
// The discard answer is 1, clear of GTK's negative responses.
CloseAnswer askCloseWithChanges(GtkWindow *parent, const std::string &what) {
    constexpr int kDiscard = 1;
    GtkWidget *dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE,
                               "Save the changes to %s before closing?", what.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), kUnsavedTitle);
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog),
                                             "Without saving, the changes are lost.");
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Discard", kDiscard, "_Cancel", GTK_RESPONSE_CANCEL,
                           "_Save", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_CANCEL);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    // Only the two explicit buttons lead to saving or discarding. Escape and the window's close
    // button give other responses and so count as cancel.
    if (response == GTK_RESPONSE_ACCEPT) return CloseAnswer::save;
    if (response == kDiscard) return CloseAnswer::discard;
    return CloseAnswer::cancel;
}

// Enter leads to Save As here, as neither answer drops the changes. Any response but that button,
// closing the window included, goes back to the panel.
FailedWriteAnswer askAfterFailedWrite(GtkWindow *parent, const std::string &problem) {
    GtkWidget *dialog = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                               GTK_BUTTONS_NONE, "The changes could not be saved");
    gtk_window_set_title(GTK_WINDOW(dialog), kNotSavedTitle);
    gtk_message_dialog_format_secondary_text(
        GTK_MESSAGE_DIALOG(dialog),
        "%s\n\nThe changes are kept: save them elsewhere, or go back "
        "to the panel.",
        problem.c_str());
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Back to the Panel", GTK_RESPONSE_CANCEL,
                           "Save _As…", GTK_RESPONSE_ACCEPT, nullptr);
    gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);
    const int response = gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
    return response == GTK_RESPONSE_ACCEPT ? FailedWriteAnswer::saveElsewhere
                                           : FailedWriteAnswer::keepEditing;
}

// Both texts pass through "%s" and are never used as formats themselves, so messages with percent
// signs come out whole. An empty `second` leaves out the smaller text below the first.
void showMessage(GtkWindow *parent, GtkMessageType type, const std::string &title,
                 const std::string &first, const std::string &second) {
    GtkWidget *dialog =
        gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", first.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    if (!second.empty()) {
        gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", second.c_str());
    }
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
    while (gtk_events_pending()) gtk_main_iteration();
}

}  // namespace edit
