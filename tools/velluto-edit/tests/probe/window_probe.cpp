// A GTK module that the window tests load into velluto-edit (GTK_MODULES): whenever a window
// or a menu appears, it writes one JSON line to the file VELLUTO_EDIT_PROBE names, saying what
// GTK holds for it: the window's title and place, a file chooser's folder and filters, a
// message's texts, the columns of its lists; a menu's entries, the marked one and its place.
// So the tests read what the tool shows as GTK shows it, not what the tool meant to show.
#include <gtk/gtk.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using nlohmann::json;

// Long enough for GTK to have placed a window and filled a chooser after mapping it.
constexpr guint kSettleMilliseconds = 150;

std::string text(const char *chars) {
    return chars == nullptr ? std::string() : std::string(chars);
}

void addOrigin(json &line, GtkWidget *widget) {
    GdkWindow *window = gtk_widget_get_window(gtk_widget_get_toplevel(widget));
    int x = 0;
    int y = 0;
    if (window != nullptr) gdk_window_get_origin(window, &x, &y);
    line["x"] = x;
    line["y"] = y;
}

void collectColumns(GtkWidget *widget, gpointer lists) {
    if (GTK_IS_TREE_VIEW(widget)) {
        json columns = json::array();
        const guint count = gtk_tree_view_get_n_columns(GTK_TREE_VIEW(widget));
        for (guint i = 0; i < count; ++i) {
            GtkTreeViewColumn *column =
                gtk_tree_view_get_column(GTK_TREE_VIEW(widget), static_cast<int>(i));
            columns.push_back(text(gtk_tree_view_column_get_title(column)));
        }
        static_cast<json *>(lists)->push_back(columns);
    }
    if (GTK_IS_CONTAINER(widget))
        gtk_container_forall(GTK_CONTAINER(widget), collectColumns, lists);
}

json chooserState(GtkFileChooser *chooser) {
    json state;
    gchar *folder = gtk_file_chooser_get_current_folder(chooser);
    state["folder"] = text(folder);
    g_free(folder);
    json filters = json::array();
    GSList *all = gtk_file_chooser_list_filters(chooser);
    for (GSList *each = all; each != nullptr; each = each->next) {
        filters.push_back(text(gtk_file_filter_get_name(GTK_FILE_FILTER(each->data))));
    }
    g_slist_free(all);
    state["filters"] = filters;
    GtkFileFilter *current = gtk_file_chooser_get_filter(chooser);
    state["filter"] = current == nullptr ? "" : text(gtk_file_filter_get_name(current));
    return state;
}

json windowState(GtkWidget *widget) {
    json line;
    line["window"] = text(gtk_window_get_title(GTK_WINDOW(widget)));
    addOrigin(line, widget);
    if (GTK_IS_FILE_CHOOSER(widget)) {
        line["chooser"] = chooserState(GTK_FILE_CHOOSER(widget));
        return line;
    }
    if (GTK_IS_MESSAGE_DIALOG(widget)) {
        gchar *primary = nullptr;
        gchar *secondary = nullptr;
        g_object_get(widget, "text", &primary, "secondary-text", &secondary, nullptr);
        line["message"] = {{"text", text(primary)}, {"secondary", text(secondary)}};
        g_free(primary);
        g_free(secondary);
    }
    json lists = json::array();
    collectColumns(widget, &lists);
    if (!lists.empty()) line["lists"] = lists;
    return line;
}

json menuState(GtkWidget *menu) {
    json line;
    json entries = json::array();
    int marked = -1;
    GList *items = gtk_container_get_children(GTK_CONTAINER(menu));
    for (GList *each = items; each != nullptr; each = each->next) {
        GtkWidget *item = GTK_WIDGET(each->data);
        if (GTK_IS_CHECK_MENU_ITEM(item) &&
            gtk_check_menu_item_get_active(GTK_CHECK_MENU_ITEM(item))) {
            marked = static_cast<int>(entries.size());
        }
        entries.push_back(GTK_IS_MENU_ITEM(item)
                              ? text(gtk_menu_item_get_label(GTK_MENU_ITEM(item)))
                              : std::string());
    }
    g_list_free(items);
    line["menu"] = entries;
    line["marked"] = marked;
    addOrigin(line, menu);
    return line;
}

void writeLine(const json &line) {
    const char *path = std::getenv("VELLUTO_EDIT_PROBE");
    if (path == nullptr) return;
    // One write per line, appended: the tool's own child processes may write too.
    const std::string bytes = line.dump() + "\n";
    if (FILE *file = std::fopen(path, "a")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

gboolean report(gpointer data) {
    auto *widget = static_cast<GtkWidget *>(data);
    if (gtk_widget_get_mapped(widget)) {
        writeLine(GTK_IS_MENU(widget) ? menuState(widget) : windowState(widget));
    }
    g_object_unref(widget);
    return G_SOURCE_REMOVE;
}

gboolean onMap(GSignalInvocationHint *, guint, const GValue *values, gpointer) {
    GObject *object = static_cast<GObject *>(g_value_get_object(&values[0]));
    if (GTK_IS_MENU(object) ||
        (GTK_IS_WINDOW(object) && GTK_IS_WIDGET(object) &&
         gtk_window_get_window_type(GTK_WINDOW(object)) == GTK_WINDOW_TOPLEVEL)) {
        g_timeout_add(kSettleMilliseconds, report, g_object_ref(object));
    }
    return TRUE;  // stay hooked
}

}  // namespace

extern "C" G_MODULE_EXPORT void gtk_module_init(gint *, gchar ***) {
    g_type_class_ref(GTK_TYPE_WIDGET);
    g_signal_add_emission_hook(g_signal_lookup("map", GTK_TYPE_WIDGET), 0, onMap, nullptr, nullptr);
}
