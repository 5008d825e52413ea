// The main panel's controls, one row each (main_controls.def): what the control is, its label
// and place, what it does, and which field of the record or which envelope it shows. Building,
// read back, load, refresh and the envelope buttons all walk these rows.
#pragma once

#include <span>

#include "host/global_lookup.h"
#include "host/handles.h"
#include "host/panel_services.h"
#include "panel/control_ids.h"
#include "record/field_table.h"

namespace velluto {

// How a row's descriptor is made.
enum class ControlShape {
    Plain,       // `kind` alone (booleans, floats, vectors)
    Choice,      // the field's labels, or `labels`, in a popup `width` wide (0: a row)
    Range,       // a slider over the field's range
    Area,        // `width` by `height` (0: the host's default)
    Text,        // `width`
    ImagePopup,  // the module's image table
    ObjectList,  // the scene's objects
};

inline constexpr int kNoField = -1;

struct ControlRow {
    ControlId id;
    const char *typeName;
    const char *label;
    ControlShape shape;
    int kind = 0;  // Plain: the descriptor kind
    int width = 0, height = 0;
    const LabelTable *labels = nullptr;  // Choice without a field
    int x = 0;
    bool starred = false;  // x is where the value field begins, left of it the label
    int y = 0;
    host::ControlEventCallback event = nullptr;
    host::ControlDrawCallback draw = nullptr;
    int field = kNoField;        // index into kRecordFields: the page field the control shows
    int pair = -1;               // which element of a FlagPair field
    int envelope = kNoEnvelope;  // index into kEnvelopeFields: the slots the button edits
    bool refreshed = false;      // redrawn when the page is refreshed
    bool createdLast = false;    // created and placed after the others, so laid over them
};

// Every row, in the order of ControlId.
std::span<const ControlRow> mainControlRows();

// Creates every control on `panel` in the rows' order into panelSession().controls, attaches
// callbacks and user data (slots of the working copy) and places them. The reference object
// list lists the scene's objects through `lookup`.
void buildMainPanelControls(host::PanelHandle panel, host::GlobalLookup lookup);

}  // namespace velluto
