// "LWPanelServices": panels, controls, their values and descriptors, and the drawing table.
// Every record is laid out as the host expects on both of its builds: 64-bit Linux and 32-bit
// Windows (i686: a slot is 4 bytes, a double inside a struct is 8-aligned).
#pragma once

#include <cstddef>

#include "host/global_lookup.h"
#include "host/handles.h"
#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kPanelServicesName = "LWPanelServices";

struct ControlRecord;
using ControlHandle = ControlRecord *;

// Panel attribute tags of PanelServices::get and set. Width and height travel as an int the
// value points to; the draw callback is the value itself.
inline constexpr int kPanelWidth = 2;
inline constexpr int kPanelHeight = 3;
inline constexpr int kPanelDrawCallback = 7;

// Flags of PanelServices::open: a modal panel with OK and Cancel.
inline constexpr int kPanelOpenModal = 7;

// Control tags of ControlRecord::get and set.
inline constexpr int kControlX = 0;
inline constexpr int kControlY = 1;
inline constexpr int kControlValue = 4;
inline constexpr int kControlOriginX = 5;
inline constexpr int kControlOriginY = 6;
inline constexpr int kControlLabelWidth = 9;
inline constexpr int kControlDrawCallback = 13;
inline constexpr int kControlEventCallback = 14;
inline constexpr int kControlUserData = 16;

// Modes of ControlRecord::draw.
inline constexpr int kDrawHide = 0;
inline constexpr int kDrawShow = 1;
inline constexpr int kDrawGhost = 2;
inline constexpr int kDrawRefresh = 3;

// Colour codes of the drawing table.
inline constexpr int kColorBackground = 4098;
inline constexpr int kColorText = 4099;
inline constexpr int kColorHighlight = 4100;

// Value records: the kind comes first. Get fills the record the caller passes, set reads it.
enum ValueKind : int {
    kValueText = 1,
    kValueInteger = 2,
    kValueDouble = 3,
    kValuePointer = 4,
    kValueIntegerTriple = 5,
    kValueDoubleTriple = 6,
};

// Set copies min(length, strlen(text)) characters; get writes at most length - 1 characters
// and a terminating zero into `text`. The host never keeps the pointer.
struct TextValue {
    int kind;
    char *text;
    int length;
};
struct IntegerValue {
    int kind;
    int value;
};
struct DoubleValue {
    int kind;
    double value;
};
// Callbacks and user data converted to void *, or a host item (null for none).
struct PointerValue {
    int kind;
    void *pointer;
};
struct IntegerTripleValue {
    int kind;
    int values[3];
};
struct DoubleTripleValue {
    int kind;
    double values[3];
};

union ControlValue {
    int kind;
    TextValue text;
    IntegerValue integer;
    DoubleValue number;
    PointerValue pointer;
    IntegerTripleValue integers;
    DoubleTripleValue doubles;
};

// Descriptors: the kind comes first.
enum DescriptorKind : int {
    kDescribeText = 1,
    kDescribeFloat = 3,
    kDescribeIntegerTriple = 5,
    kDescribeDistanceTriple = 7,
    kDescribeBoolean = 8,
    kDescribeChoice = 9,
    kDescribeRange = 15,
    kDescribeItem = 16,
    kDescribeCustomPopup = 18,
    kDescribeArea = 19,
};

struct TextDescriptor {
    int kind;
    int width;
};
struct ChoiceDescriptor {
    int kind;
    const char *const *items;  // ended by null
    int popupWidth;  // 0: a row of buttons for choice and tab controls, the default popup width
};
struct RangeDescriptor {
    int kind;
    int width;
    int minimum;
    int maximum;
};
struct ItemDescriptor {
    int kind;
    GlobalLookup lookup;
    int itemType;
    void **list;  // null: the host lists the scene's items of that type
    int count;
    int width;
};
struct CustomPopupDescriptor {
    int kind;
    int width;
    int (*count)();
    const char *(*name)(void *ignored, int index);
};
struct AreaDescriptor {
    int kind;
    int width;
    int height;  // 0: the host's default
};

union ControlDescriptor {
    int kind;
    TextDescriptor text;
    ChoiceDescriptor choice;
    RangeDescriptor range;
    ItemDescriptor item;
    CustomPopupDescriptor popup;
    AreaDescriptor area;
};

// Callbacks the panel services make. Events come after a user action changed the value, never
// after a set by the plug-in; canvas draws whenever the host draws the canvas.
using PanelDrawCallback = void (*)(PanelHandle panel);
using ControlEventCallback = void (*)(ControlHandle control, void *userData);
using ControlDrawCallback = void (*)(ControlHandle control);

// The first three slots of what a ControlHandle points to; the rest is the host's own.
struct ControlRecord {
    void (*draw)(ControlHandle control, int mode);                     // 0
    void (*get)(ControlHandle control, int tag, ControlValue *value);  // 1
    void (*set)(ControlHandle control, int tag, ControlValue *value);  // 2
};

HOST_ASSERT_SLOT(ControlRecord, draw, 0);
HOST_ASSERT_SLOT(ControlRecord, get, 1);
HOST_ASSERT_SLOT(ControlRecord, set, 2);

// Coordinates are panel pixels.
struct DrawingTable {
    ReservedSlot reserved0;                                                              // 0
    void (*rgbPixel)(PanelHandle panel, int r, int g, int b, int x, int y);              // 1
    void (*line)(PanelHandle panel, int color, int x1, int y1, int x2, int y2);          // 2
    void (*box)(PanelHandle panel, int color, int x, int y, int w, int h);               // 3
    void (*rgbBox)(PanelHandle panel, int r, int g, int b, int x, int y, int w, int h);  // 4
    void (*border)(PanelHandle panel, int indent, int x, int y, int w, int h);           // 5
    int (*textWidth)(PanelHandle panel, const char *text);                               // 6
    void (*text)(PanelHandle panel, const char *text, int color, int x, int y);          // 7
};

HOST_ASSERT_SLOT(DrawingTable, rgbPixel, 1);
HOST_ASSERT_SLOT(DrawingTable, line, 2);
HOST_ASSERT_SLOT(DrawingTable, box, 3);
HOST_ASSERT_SLOT(DrawingTable, rgbBox, 4);
HOST_ASSERT_SLOT(DrawingTable, border, 5);
HOST_ASSERT_SLOT(DrawingTable, textWidth, 6);
HOST_ASSERT_SLOT(DrawingTable, text, 7);

struct PanelServices {
    // `services` is this record; null when no panel can be made.
    PanelHandle (*create)(const char *title, void *services);  // 0
    void (*destroy)(PanelHandle panel);                        // 1
    int (*open)(PanelHandle panel, int flags);                 // 2: modal; nonzero for OK
    ReservedSlot reserved3;                                    // 3
    ReservedSlot reserved4;                                    // 4
    ReservedSlot reserved5;                                    // 5
    void (*get)(PanelHandle panel, int tag, void *value);      // 6
    void (*set)(PanelHandle panel, int tag, void *value);      // 7
    ControlHandle (*addControl)(PanelHandle panel, const char *typeName, void *descriptor,
                                const char *label);  // 8
    ReservedSlot reserved9;                          // 9
    DrawingTable *drawing;                           // 10: a data pointer
    ReservedSlot reserved11;                         // 11
    GlobalLookup globalLookup;                       // 12: written by the plug-in before create
};

HOST_ASSERT_SLOT(PanelServices, create, 0);
HOST_ASSERT_SLOT(PanelServices, destroy, 1);
HOST_ASSERT_SLOT(PanelServices, open, 2);
HOST_ASSERT_SLOT(PanelServices, get, 6);
HOST_ASSERT_SLOT(PanelServices, set, 7);
HOST_ASSERT_SLOT(PanelServices, addControl, 8);
HOST_ASSERT_SLOT(PanelServices, drawing, 10);
HOST_ASSERT_SLOT(PanelServices, globalLookup, 12);

// Value and descriptor layouts: pointers take a slot, ints 4 bytes, doubles are 8-aligned on
// both builds, so the offsets below hold for a 4- and an 8-byte slot alike.
static_assert(offsetof(TextValue, text) == slotOffset(1) &&
              offsetof(TextValue, length) == slotOffset(2));
static_assert(offsetof(IntegerValue, value) == 4);
static_assert(offsetof(DoubleValue, value) == 8 && sizeof(DoubleValue) == 16);
static_assert(offsetof(PointerValue, pointer) == slotOffset(1));
static_assert(offsetof(IntegerTripleValue, values) == 4 && sizeof(IntegerTripleValue) == 16);
static_assert(offsetof(DoubleTripleValue, values) == 8 && sizeof(DoubleTripleValue) == 32);
static_assert(sizeof(ControlValue) == 32 && offsetof(ControlValue, kind) == 0);

static_assert(offsetof(TextDescriptor, width) == 4);
static_assert(offsetof(ChoiceDescriptor, items) == slotOffset(1));
static_assert(offsetof(ChoiceDescriptor, popupWidth) == slotOffset(2));
static_assert(offsetof(RangeDescriptor, width) == 4 && offsetof(RangeDescriptor, minimum) == 8 &&
              offsetof(RangeDescriptor, maximum) == 12);
static_assert(offsetof(ItemDescriptor, lookup) == slotOffset(1));
static_assert(offsetof(ItemDescriptor, itemType) == slotOffset(2));
static_assert(offsetof(ItemDescriptor, list) == slotOffset(3));
static_assert(offsetof(ItemDescriptor, count) == slotOffset(4));
static_assert(offsetof(ItemDescriptor, width) == slotOffset(4) + 4);
static_assert(offsetof(CustomPopupDescriptor, width) == 4);
static_assert(offsetof(CustomPopupDescriptor, count) == 8);
static_assert(offsetof(CustomPopupDescriptor, name) == 8 + slotOffset(1));
static_assert(offsetof(AreaDescriptor, width) == 4 && offsetof(AreaDescriptor, height) == 8);

}  // namespace host
