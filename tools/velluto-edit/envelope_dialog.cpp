// Keys are edited in a list store and written to the envelope only on OK, so Cancel leaves
// it exactly as it was. Tension, continuity, bias and the linear flag ride along unseen.
#include "envelope_dialog.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hostsim/envelope_keys.h"
#include "hostsim/envelope_stream.h"

namespace edit {

namespace {

// The dialog's own answers are positive because GTK's built-in responses are negative, so the two
// can share one switch.
constexpr int kResponseDeleteEnvelope = 1;
constexpr int kResponseAddKey = 2;
constexpr int kResponseDeleteKey = 3;
// The list store's columns are the frame, then one for each value, then a hidden index into
// EnvelopeList::extras. keyView makes no visible column for that last one.
constexpr int kFrameColumn = 0;
constexpr int kFirstValueColumn = 1;
constexpr int kListWidth = 360;
constexpr int kListHeight = 220;

// An envelope with more keys could not be stored, so the editor refuses the key at once.
void sayTheListIsFull(GtkWidget *dialog) {
    GtkWidget *message = gtk_message_dialog_new(
        GTK_WINDOW(dialog), GTK_DIALOG_MODAL, GTK_MESSAGE_INFO, GTK_BUTTONS_OK,
        "An envelope holds at most %d keys.", hostsim::kMaxStreamedKeys);
    gtk_window_set_title(GTK_WINDOW(message), "Envelope Full — Velluto");
    gtk_dialog_run(GTK_DIALOG(message));
    gtk_widget_destroy(message);
}

// A full copy of one key, independent of the envelope. It holds every value slot, including those
// beyond the columns shown, so that an edit does not lose them.
struct KeyRow {
    int frame = 0;
    double values[host::kMaxEnvelopeValues] = {};
    double tension = 0.0, continuity = 0.0, bias = 0.0;
    int linear = 0;
};

// `extras` only grows. Deleting a row from the store leaves its entry behind, because removing it
// would shift the indices that the remaining rows carry.
struct EnvelopeList {
    GtkListStore *store = nullptr;
    int valueCount = 1;
    std::vector<KeyRow> extras;  // per row: the words the list does not show
};

// The descriptor's entries end at the first null name, so the walk goes through all the earlier
// ones and does not jump past that end. With three names, index 1 gives the second name and index
// 3 gives "Value 4".
std::string valueName(const host::EnvelopeDescriptor *descriptor, int index) {
    if (descriptor != nullptr) {
        for (int i = 0; i <= index && i < host::kMaxEnvelopeValues; ++i) {
            if (descriptor->entries[i].name == nullptr) break;
            if (i == index) return descriptor->entries[i].name;
        }
    }
    return "Value " + std::to_string(index + 1);
}

// The store's setter is variadic, so each argument must have exactly its column's type: int for
// the frame and the index, double for the values. The index is taken before the push, when the
// size of `extras` is the place the row is about to get.
void appendRow(EnvelopeList &list, const KeyRow &row) {
    GtkTreeIter iter;
    gtk_list_store_append(list.store, &iter);
    gtk_list_store_set(list.store, &iter, kFrameColumn, row.frame, -1);
    for (int v = 0; v < list.valueCount; ++v) {
        gtk_list_store_set(list.store, &iter, kFirstValueColumn + v, row.values[v], -1);
    }
    // The row's position in `extras` travels in the last column.
    gtk_list_store_set(list.store, &iter, kFirstValueColumn + list.valueCount,
                       static_cast<int>(list.extras.size()), -1);
    list.extras.push_back(row);
}

// Turns the list back into keys in frame order. The view itself is not sorted, so rows may stand
// in any order after frames have been edited.
std::vector<KeyRow> rowsOf(EnvelopeList &list) {
    std::vector<KeyRow> rows;
    GtkTreeIter iter;
    GtkTreeModel *model = GTK_TREE_MODEL(list.store);
    for (gboolean more = gtk_tree_model_get_iter_first(model, &iter); more;
         more = gtk_tree_model_iter_next(model, &iter)) {
        int extra = 0;
        gtk_tree_model_get(model, &iter, kFirstValueColumn + list.valueCount, &extra, -1);
        // Starts from the row as it was added, for the words the list does not show, then lays the
        // cells' present contents over it. The frame and values inside `extras` may be out of date
        // by now.
        KeyRow row = list.extras[static_cast<std::size_t>(extra)];
        gtk_tree_model_get(model, &iter, kFrameColumn, &row.frame, -1);
        for (int v = 0; v < list.valueCount; ++v) {
            gtk_tree_model_get(model, &iter, kFirstValueColumn + v, &row.values[v], -1);
        }
        rows.push_back(row);
    }
    // A stable sort keeps keys on the same frame in the order the list shows them.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const KeyRow &a, const KeyRow &b) { return a.frame < b.frame; });
    return rows;
}

// The values the descriptor names: a new envelope knows only one until its keys are written.
int namedValues(const host::EnvelopeDescriptor *descriptor) {
    // Stops at the first null name or at the array's size, whichever comes first; a null
    // descriptor names nothing and gives 0.
    int count = 0;
    while (descriptor != nullptr && count < host::kMaxEnvelopeValues &&
           descriptor->entries[count].name != nullptr) {
        ++count;
    }
    return count;
}

// The old keys are released before the new ones are made. That works because the rows are copies
// and hold no pointers into the envelope.
void writeKeys(host::Envelope &envelope, int valueCount, const std::vector<KeyRow> &rows) {
    hostsim::releaseKeys(envelope);
    envelope.valueCount = valueCount;
    for (const KeyRow &row : rows) {
        auto *key = new host::EnvelopeKey{};
        // Copies all the value slots, not just the first `valueCount`, so values that had no
        // column go back as they came.
        std::copy(std::begin(row.values), std::end(row.values), key->values);
        key->frame = row.frame;
        key->tension = row.tension;
        key->continuity = row.continuity;
        key->bias = row.bias;
        key->linear = row.linear;
        hostsim::insertKey(envelope, key);
    }
}

// What one column's edit handler needs to know. GTK keeps a bare pointer to it, so it must neither
// move nor die while the dialog is up.
struct CellTarget {
    EnvelopeList *list;
    int column;
};

void onCellEdited(GtkCellRendererText *, gchar *path, gchar *text, gpointer data) {
    auto *target = static_cast<CellTarget *>(data);
    GtkTreeIter iter;
    if (!gtk_tree_model_get_iter_from_string(GTK_TREE_MODEL(target->list->store), &iter, path)) {
        return;
    }
    char *end = nullptr;
    // Reads a decimal point whatever the user's locale, matching how showNumber writes it. An
    // empty cell fails the first test below, and "12abc" the second, since parsing stops at the
    // "a".
    const double value = g_ascii_strtod(text, &end);
    if (end == text || *end != '\0') return;  // not a number: the cell keeps its value
    if (target->column == kFrameColumn) {
        // Frames are whole numbers, so a typed fraction is rounded, halves away from zero: "10.5"
        // becomes 11.
        gtk_list_store_set(target->list->store, &iter, kFrameColumn,
                           static_cast<int>(std::lround(value)), -1);
    } else {
        gtk_list_store_set(target->list->store, &iter, target->column, value, -1);
    }
}

// Values as a person writes them ("75", "0.25"), not GTK's six fixed decimals.
void showNumber(GtkTreeViewColumn *, GtkCellRenderer *cell, GtkTreeModel *model, GtkTreeIter *iter,
                gpointer column) {
    double value = 0.0;
    gtk_tree_model_get(model, iter, GPOINTER_TO_INT(column), &value, -1);
    char text[32];
    // Six significant digits are for display only: 0.1234567 shows as 0.123457 while the store
    // keeps the full double.
    g_ascii_formatd(text, sizeof text, "%.6g", value);
    g_object_set(cell, "text", text, nullptr);
}

GtkWidget *keyView(EnvelopeList &list, const host::EnvelopeDescriptor *descriptor,
                   std::vector<CellTarget> &targets) {
    GtkWidget *view = gtk_tree_view_new_with_model(GTK_TREE_MODEL(list.store));
    // Room for every column is reserved up front, because each signal is handed the address of an
    // element. A push that had to reallocate would leave the earlier handlers with dangling
    // pointers.
    targets.reserve(static_cast<std::size_t>(list.valueCount) + 1);
    for (int column = 0; column <= list.valueCount; ++column) {
        targets.push_back({&list, column});
        GtkCellRenderer *cell = gtk_cell_renderer_text_new();
        g_object_set(cell, "editable", TRUE, nullptr);
        g_signal_connect(cell, "edited", G_CALLBACK(onCellEdited), &targets.back());
        const std::string title = column == 0 ? "Frame" : valueName(descriptor, column - 1);
        GtkTreeViewColumn *shown =
            gtk_tree_view_column_new_with_attributes(title.c_str(), cell, "text", column, nullptr);
        // The function runs after the "text" attribute has been applied and replaces GTK's own
        // formatting of the double. The frame column is an int, which showNumber must not read, so
        // it keeps the plain attribute.
        if (column != kFrameColumn) {
            gtk_tree_view_column_set_cell_data_func(shown, cell, showNumber,
                                                    GINT_TO_POINTER(column), nullptr);
        }
        gtk_tree_view_append_column(GTK_TREE_VIEW(view), shown);
    }
    return view;
}

}  // namespace

// The keys are copied into a list store, the dialog runs until an answer closes it, and only OK
// copies the list back. Adding and deleting keys before that touches the store alone.
int editEnvelopeInWindow(host::Envelope &envelope, const host::EnvelopeDescriptor *descriptor,
                         GtkWindow *parent) {
    EnvelopeList list;
    // Takes the larger count so that no stored value and no named one lacks a column. An envelope
    // with one value and a descriptor naming three gets three value columns.
    list.valueCount = std::max(hostsim::boundedValueCount(envelope), namedValues(descriptor));
    // Must match the column numbers that appendRow and rowsOf use. Three values make five columns:
    // int, three doubles, int.
    std::vector<GType> types{G_TYPE_INT};
    for (int v = 0; v < list.valueCount; ++v) types.push_back(G_TYPE_DOUBLE);
    types.push_back(G_TYPE_INT);
    list.store = gtk_list_store_newv(static_cast<gint>(types.size()), types.data());
    for (const host::EnvelopeKey *key = envelope.firstKey; key != nullptr; key = key->next) {
        KeyRow row;
        row.frame = key->frame;
        std::copy(std::begin(key->values), std::end(key->values), row.values);
        row.tension = key->tension;
        row.continuity = key->continuity;
        row.bias = key->bias;
        row.linear = key->linear;
        appendRow(list, row);
    }

    const char *title =
        descriptor != nullptr && descriptor->title != nullptr ? descriptor->title : "Envelope";
    GtkWidget *dialog = gtk_dialog_new_with_buttons(
        title, parent,
        static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT), "_Add Key",
        kResponseAddKey, "_Delete Key", kResponseDeleteKey, "Delete _Envelope",
        kResponseDeleteEnvelope, "_Cancel", GTK_RESPONSE_CANCEL, "_OK", GTK_RESPONSE_OK, nullptr);
    // Declared outside the loop because the cells' handlers point into it; it has to outlive the
    // dialog.
    std::vector<CellTarget> targets;
    GtkWidget *view = keyView(list, descriptor, targets);
    GtkWidget *scroller = gtk_scrolled_window_new(nullptr, nullptr);
    gtk_widget_set_size_request(scroller, kListWidth, kListHeight);
    gtk_container_add(GTK_CONTAINER(scroller), view);
    gtk_box_pack_start(GTK_BOX(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), scroller, TRUE,
                       TRUE, 0);
    gtk_widget_show_all(dialog);

    int answer = host::kEditCancelled;
    // gtk_dialog_run returns at each button, so Add Key and Delete Key leave `open` set and the
    // same dialog is run again.
    for (bool open = true; open;) {
        switch (gtk_dialog_run(GTK_DIALOG(dialog))) {
            case kResponseAddKey: {
                // After the last key, with its values, as a start for editing.
                std::vector<KeyRow> rows = rowsOf(list);
                if (rows.size() >= static_cast<std::size_t>(hostsim::kMaxStreamedKeys)) {
                    sayTheListIsFull(dialog);
                    break;
                }
                // The rows come sorted, so the copy is of the key with the highest frame, wherever
                // it stands in the view. Keys at 0 and 30 give a new one at 31; an empty list
                // gives frame 0 with all values zero.
                KeyRow row = rows.empty() ? KeyRow{} : rows.back();
                if (!rows.empty()) row.frame += 1;
                appendRow(list, row);
                break;
            }
            case kResponseDeleteKey: {
                GtkTreeIter iter;
                GtkTreeSelection *selection = gtk_tree_view_get_selection(GTK_TREE_VIEW(view));
                // Without a selected row the button does nothing. The last key may be deleted too,
                // and OK then writes an envelope with no keys.
                if (gtk_tree_selection_get_selected(selection, nullptr, &iter)) {
                    gtk_list_store_remove(list.store, &iter);
                }
                break;
            }
            case GTK_RESPONSE_OK:
                writeKeys(envelope, list.valueCount, rowsOf(list));
                answer = host::kEditAccepted;
                open = false;
                break;
            case kResponseDeleteEnvelope:
                // The keys are left in place here; the answer alone tells the caller that the
                // envelope is to go.
                answer = host::kEditDeleted;
                open = false;
                break;
            // Cancel, Escape and the window's close button all end here, with `answer` still at
            // its starting value of cancelled.
            default:
                open = false;
                break;
        }
    }
    gtk_widget_destroy(dialog);
    // The view held its own reference and gave it up with the dialog. This drops the one from
    // creating the store, so it has to come after the last use of the list.
    g_object_unref(list.store);
    return answer;
}

}  // namespace edit
