/*
 * Draws the grey ramp of the current block and channel with its key markers, the alpha swatches,
 * and the panel's lines and captions. The two canvas callbacks take panel, block and channel from
 * the shared editor state, paint onto the panel at the canvas's origin, and do nothing while the
 * state holds no panel. Nothing is cached between draws, so a handler must store a new value in
 * the block before it asks for a redraw.
 */
#include "panel/spectrum/spectrum_ramp.h"

#include <algorithm>
#include <cstdint>

#include "panel/panel_calls.h"
#include "panel/spectrum/spectrum_editor_state.h"
#include "preparation/spectrum_tables.h"
#include "record/spectrum_block.h"

namespace velluto {

namespace {

constexpr int kMaxPosition = 100;
constexpr int kLastRow = kRampHeight - 1;
// The marker column left of the ramp: cleared as a whole, then one triangle per active key.
constexpr int kMarkerColumnOffset = 8;
// Starting 8 left of the ramp and 5 wide, the column covers x - 8 to x - 4, exactly the columns
// the triangles use.
constexpr int kMarkerColumnWidth = 5;
constexpr int kMarkerColumnMargin = 4;  // a triangle reaches four rows above and below its key
// Markers reach from 4 rows above the ramp to 4 below, 256 + 8 = 264 rows; the column covers these
// and two more.
constexpr int kMarkerColumnHeight = 266;
constexpr int kTriangleTip = 4;
constexpr int kTriangleLines = 5;

constexpr int kDividerTop = 30;
constexpr int kDividerMiddle = 90;
constexpr int kDividerBottom = 346;
constexpr int kDividerBottomX = 90;
constexpr int kCaptionY = 115;

// Counts only flags equal to 1, the same test that decides whether a key gets a marker.
int activeKeyCount(const SpectrumBlock &block, int c) {
    int n = 0;
    for (int k = 0; k < kKeysPerChannel; ++k) n += block.active[keyIndex(c, k)] == 1;
    return n;
}

void clearMarkerColumn(host::PanelHandle panel, DrawingOrigin o) {
    drawing().box(panel, host::kColorBackground, o.x - kMarkerColumnOffset,
                  o.y - kMarkerColumnMargin, kMarkerColumnWidth, kMarkerColumnHeight);
}

}  // namespace

// A position above 100 (only a damaged file holds one) is drawn at the top, where frame
// preparation's ramp puts it.
int rampRow(int position) {
    // Multiplies before dividing, since position / 100 in integers would be 0 for everything below
    // 100. Position 50 gives 50 * 255 / 100 = 127 and so row 128; 100 gives row 0 and 0 gives row
    // 255.
    return kLastRow - std::min(position, kMaxPosition) * kLastRow / kMaxPosition;
}

void drawSpectrumRamp(host::ControlHandle canvas) {
    const SpectrumEditorState &state = spectrumEditorState();
    if (state.panel == nullptr) return;
    const SpectrumBlock &block = currentSpectrumBlock();
    const int c = state.editorChannel;
    const DrawingOrigin o = drawingOrigin(canvas);
    const host::DrawingTable &draw = drawing();
    // With no active key there is no curve to build and the ramp is plain black. The marker column
    // is still cleared, or the triangle of the key just switched off would remain.
    if (activeKeyCount(block, c) == 0) {
        draw.rgbBox(state.panel, 0, 0, 0, o.x, o.y, kRampWidth, kRampHeight);
        clearMarkerColumn(state.panel, o);
        return;
    }
    // The curve frame preparation builds for these keys; table index 255 is the top row.
    std::uint8_t table[kTableSize];
    buildKeyTable(&block.position[keyIndex(c, 0)], &block.alpha[keyIndex(c, 0)],
                  &block.active[keyIndex(c, 0)], table);
    // Each row is a box one pixel high. The table runs upwards and the screen downwards, so row 0
    // takes entry 255 and row 255 takes entry 0.
    for (int row = 0; row < kRampHeight; ++row) {
        const int g = table[kLastRow - row];
        draw.rgbBox(state.panel, g, g, g, o.x, o.y + row, kRampWidth, 1);
    }
    // Wiping the column before drawing the triangles removes the marker a moved key left at its
    // old row.
    clearMarkerColumn(state.panel, o);
    for (int k = 0; k < kKeysPerChannel; ++k) {
        if (block.active[keyIndex(c, k)] != 1) continue;
        const int row = o.y + rampRow(block.position[keyIndex(c, k)]);
        for (int j = 0; j < kTriangleLines; ++j) {
            const int x = o.x - kTriangleTip - j;
            draw.line(state.panel, host::kColorText, x, row - j, x, row + j);
        }
    }
}

void drawKeySwatch(host::ControlHandle canvas) {
    const SpectrumEditorState &state = spectrumEditorState();
    if (state.panel == nullptr) return;
    const int k = keyOfControl(state.swatch, canvas);
    if (k < 0) return;
    const int a = currentSpectrumBlock().alpha[keyIndex(state.editorChannel, k)];
    const DrawingOrigin o = drawingOrigin(canvas);
    drawing().rgbBox(state.panel, a, a, a, o.x, o.y, kSwatchWidth, kSwatchHeight);
}

void drawSpectrumDecorations(host::PanelHandle panel) {
    int width = 0;
    panelServices()->get(panel, host::kPanelWidth, &width);
    const host::DrawingTable &draw = drawing();
    draw.border(panel, 0, 0, kDividerTop, width, 0);
    draw.border(panel, 0, 0, kDividerMiddle, width, 0);
    // This line starts at x 90 and its length is reduced by the same 90, so it ends at the right
    // edge: 550 long on a panel 640 wide.
    draw.border(panel, 0, kDividerBottomX, kDividerBottom, width - kDividerBottomX, 0);
    draw.text(panel, "Position", host::kColorText, 100, kCaptionY);
    draw.text(panel, "Alpha Value", host::kColorText, 216, kCaptionY);
    draw.text(panel, "Active", host::kColorText, 350, kCaptionY);
    // Comes last, so that the tab row is painted over the divider lines wherever they meet.
    drawControl(spectrumEditorState().tabRow, host::kDrawRefresh);
}

}  // namespace velluto
