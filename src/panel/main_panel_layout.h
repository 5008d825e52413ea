// The main panel's layout numbers, in panel pixels: its size, the separators across it and the
// widths of its controls. Each control's place is in its row (control_table.cpp).
#pragma once

namespace velluto::layout {

inline constexpr int kPanelWidth = 640;
inline constexpr int kPanelHeight = 520;

// Under the tab row, above the images, above the reference object and above the warp rows.
inline constexpr int kSeparatorRows[] = {30, 130, 310, 420};
// The page's rules draw over the one above the reference object; it is drawn again, this wide.
inline constexpr int kObjectSeparatorY = kSeparatorRows[2];
inline constexpr int kObjectSeparatorWidth = 494;

inline constexpr int kWidePopupWidth = 330;
inline constexpr int kSliderWidth = 80;
inline constexpr int kImagePopupWidth = 300;
inline constexpr int kPreviewWidth = 96;
inline constexpr int kPreviewHeight = 72;
inline constexpr int kSideButtonWidth = 96;
inline constexpr int kSmallButtonWidth = 60;
inline constexpr int kObjectListWidth = 220;
inline constexpr int kFileButtonWidth = 60;

}  // namespace velluto::layout
