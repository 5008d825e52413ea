// "LWPanelServices": panels, controls, their values and descriptors, and the drawing table.
#pragma once

#include <cstddef>

#include "host/global_lookup.h"
#include "host/handles.h"
#include "host/slot_layout.h"

namespace host {

inline constexpr const char *kPanelServicesName = "LWPanelServices";

struct ControlRecord;
using ControlHandle = ControlRecord *;

// Panel attribute tags.
inline constexpr int kPanelWidth = 2;
inline constexpr int kPanelHeight = 3;
inline constexpr int kPanelDrawCallback = 7;

inline constexpr int kPanelOpenModal = 7;

// Control tags.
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
inline constexpr int kColourBackground = 4098;
inline constexpr int kColourShadow = 4099;
inline constexpr int kColourHighlight = 4100;

// Value records: the kind comes first.
enum ValueKind : int {
    kValueText = 1,
    kValueInteger = 2,
    kValueDouble = 3,
    kValuePointer = 4,
    kValueIntegerTriple = 5,
    kValueDoubleTriple = 6,
};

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
    int popupWidth;            // 0: a horizontal row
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
    ItemHandle *list;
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
    int height;  // 0: the default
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

// Callbacks the panel services make.
using PanelDrawCallback = void (*)(PanelHandle panel);
using ControlEventCallback = void (*)(ControlHandle control, void *userData);
using ControlDrawCallback = void (*)(ControlHandle control);

struct ControlRecord {
    void (*draw)(ControlHandle control, int mode);                           // 0
    void (*get)(ControlHandle control, int tag, ControlValue *value);        // 1
    void (*set)(ControlHandle control, int tag, const ControlValue *value);  // 2
};

HOST_ASSERT_SLOT(ControlRecord, draw, 0);
HOST_ASSERT_SLOT(ControlRecord, get, 1);
HOST_ASSERT_SLOT(ControlRecord, set, 2);

struct DrawingTable {
    ReservedSlot reserved0;                                                              // 0
    void (*rgbPixel)(PanelHandle panel, int r, int g, int b, int x, int y);              // 1
    void (*line)(PanelHandle panel, int colour, int x1, int y1, int x2, int y2);         // 2
    void (*box)(PanelHandle panel, int colour, int x, int y, int w, int h);              // 3
    void (*rgbBox)(PanelHandle panel, int r, int g, int b, int x, int y, int w, int h);  // 4
    void (*border)(PanelHandle panel, int indent, int x, int y, int w, int h);           // 5
    int (*textWidth)(PanelHandle panel, const char *text);                               // 6
    void (*text)(PanelHandle panel, const char *text, int colour, int x, int y);         // 7
};

HOST_ASSERT_SLOT(DrawingTable, rgbPixel, 1);
HOST_ASSERT_SLOT(DrawingTable, line, 2);
HOST_ASSERT_SLOT(DrawingTable, box, 3);
HOST_ASSERT_SLOT(DrawingTable, rgbBox, 4);
HOST_ASSERT_SLOT(DrawingTable, border, 5);
HOST_ASSERT_SLOT(DrawingTable, textWidth, 6);
HOST_ASSERT_SLOT(DrawingTable, text, 7);

struct PanelServices {
    PanelHandle (*create)(const char *title, PanelServices *services);  // 0
    void (*destroy)(PanelHandle panel);                                 // 1
    int (*open)(PanelHandle panel, int flags);                          // 2: nonzero for OK
    ReservedSlot reserved3;                                             // 3
    ReservedSlot reserved4;                                             // 4
    ReservedSlot reserved5;                                             // 5
    void (*get)(PanelHandle panel, int tag, void *value);               // 6
    void (*set)(PanelHandle panel, int tag, void *value);               // 7
    ControlHandle (*addControl)(PanelHandle panel, const char *typeName,
                                const ControlDescriptor *descriptor, const char *label);  // 8
    ReservedSlot reserved9;                                                               // 9
    DrawingTable *drawing;                                                                // 10
    ReservedSlot reserved11;                                                              // 11
    GlobalLookup globalLookup;                                                            // 12
};

HOST_ASSERT_SLOT(PanelServices, create, 0);
HOST_ASSERT_SLOT(PanelServices, destroy, 1);
HOST_ASSERT_SLOT(PanelServices, open, 2);
HOST_ASSERT_SLOT(PanelServices, get, 6);
HOST_ASSERT_SLOT(PanelServices, set, 7);
HOST_ASSERT_SLOT(PanelServices, addControl, 8);
HOST_ASSERT_SLOT(PanelServices, drawing, 10);
HOST_ASSERT_SLOT(PanelServices, globalLookup, 12);

}  // namespace host
