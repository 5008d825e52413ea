// The stand-in panels' palette and metrics: a mid-grey 3D application's panel with bevelled
// buttons, light fields and black text.
#pragma once

#include "hostsim/panels/raster.h"

namespace hostsim::look {

// The drawing table's colour codes 4098, 4099 and 4100.
inline constexpr Rgb kBackground{168, 168, 168};
inline constexpr Rgb kText{0, 0, 0};
inline constexpr Rgb kHighlight{236, 236, 236};

inline constexpr Rgb kShadow{92, 92, 92};
inline constexpr Rgb kFace{186, 186, 186};
inline constexpr Rgb kField{208, 208, 202};
inline constexpr Rgb kOnFace{104, 124, 160};
inline constexpr Rgb kOnText{250, 250, 250};
inline constexpr Rgb kGhostText{124, 124, 124};
inline constexpr Rgb kTrack{132, 132, 132};
inline constexpr Rgb kTitleBar{58, 66, 84};
inline constexpr Rgb kTitleText{232, 232, 232};

inline constexpr int kRowHeight = 18;  // every one-line control
inline constexpr int kCheckSize = 13;
inline constexpr int kButtonPadding = 8;  // each side of a button's text
inline constexpr int kFieldPadding = 4;   // left of a field's text
inline constexpr int kTabPadding = 10;
inline constexpr int kChoicePadding = 6;
inline constexpr int kDefaultPopupWidth = 120;
inline constexpr int kMinimumSliderWidth = 56;
inline constexpr int kSliderFieldWidth = 34;
inline constexpr int kSliderKnobWidth = 6;
inline constexpr int kFloatFieldWidth = 64;
inline constexpr int kVectorFieldWidth = 60;
inline constexpr int kRgbFieldWidth = 32;
inline constexpr int kFieldGap = 4;
inline constexpr int kSwatchWidth = 18;
inline constexpr int kDefaultCanvasHeight = 20;
inline constexpr int kCanvasBorder = 1;

// Host layout of controls the plug-in does not place, and of panels whose size it leaves open.
inline constexpr int kPanelMargin = 10;
inline constexpr int kRowGap = 4;
inline constexpr int kMinimumPanelWidth = 200;
// No control, panel or descriptor width or height is larger.
inline constexpr int kMaximumExtent = 4096;

// The frame around the plug-in's area: a title bar above, OK and Cancel below.
inline constexpr int kTitleBarHeight = 20;
inline constexpr int kButtonStripHeight = 32;
inline constexpr int kCloseButtonWidth = 72;
inline constexpr int kCloseButtonHeight = 20;

}  // namespace hostsim::look
