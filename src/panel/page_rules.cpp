// The show, hide and ghost rules of the channel page.
#include "panel/page_rules.h"

#include <iterator>

#include "panel/control_values.h"
#include "panel/main_panel_layout.h"
#include "panel/panel_session.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

namespace {

constexpr int kFullEdgeOpacity = 100;
// Differs from the axis numbers 1 and 2 that the table below uses.
constexpr int kAxisUnchanged = -1;

// Which of the projection controls a texture type shows, and the axis it selects.
struct ProjectionControls {
    bool axis, widthRepeat, heightRepeat, widthWrap, heightWrap, size;
    int axisSet;  // TextureAxis the "TextureType  " handler selects
};

// Indexed by TextureType.
constexpr ProjectionControls kProjectionControls[] = {
    {true, true, true, false, false, true, 2},                // planar: Z
    {true, false, true, true, false, true, 1},                // cylindrical: Y
    {true, false, false, true, true, false, 1},               // spherical: Y
    {false, true, true, false, false, true, kAxisUnchanged},  // cubic
    {false, true, true, false, false, true, kAxisUnchanged},  // smooth cubic
};

// Hides a control that does not apply to the page, where showOrGhost is for one that applies but
// is not usable now.
void showOrHide(ControlId id, bool shown) {
    drawControl(mainControl(id), shown ? host::kDrawShow : host::kDrawHide);
}

}  // namespace

// Reads the slider and not the record, so it works while the user drags; loadPage must therefore
// fill the slider first. Only exactly 100 ghosts the two controls: at 99 both are shown.
void applyEdgeOpacityRule() {
    const bool full = getInteger(mainControl(kEdgeOpacitySlider)) == kFullEdgeOpacity;
    showOrGhost(mainControl(kInvertEdgeBox), !full);
    showOrGhost(mainControl(kEdgeThresholdField), !full);
}

void applyProjectionRule(int textureType, bool setAxis) {
    // A type outside the list is shown as the planar map it shades as.
    if (textureType < 0 || textureType >= static_cast<int>(std::size(kProjectionControls))) {
        textureType = 0;
    }
    const ProjectionControls &shown = kProjectionControls[textureType];
    showOrHide(kTextureAxisChoice, shown.axis);
    showOrHide(kWidthRepeatBox, shown.widthRepeat);
    showOrHide(kHeightRepeatBox, shown.heightRepeat);
    showOrHide(kWidthWrapField, shown.widthWrap);
    showOrHide(kHeightWrapField, shown.heightWrap);
    showOrHide(kTextureSizeVector, shown.size);
    if (setAxis && shown.axisSet != kAxisUnchanged) {
        setInteger(mainControl(kTextureAxisChoice), shown.axisSet);
    }
}

void showChannelControls() {
    const MapperInstance *m = panelSession().workingCopy;
    if (m == nullptr) return;
    const int c = panelState().currentChannel;
    const bool color = c == kColor;
    showOrHide(kFixedValueSlider, !color);
    showOrHide(kChannelEnvelopeButton, !color);
    showOrHide(kColorAdjustEnvelopeButton, color);
    // Every page adjusts its own image's colour; only the Color page shows the button again,
    // nothing hides it.
    if (color) showOrHide(kEditColorImageButton, true);
    showOrHide(kEditKeyColorButton, color);
    showOrHide(kMorphEnvelopeButton, color);
    if (color) {
        setInteger(mainControl(kColorAdjustEnvelopeButton), m->colorAdjustEnv.envelope != nullptr);
        setInteger(mainControl(kMorphEnvelopeButton), m->channelEnv[kColor].envelope != nullptr);
    } else {
        setInteger(mainControl(kChannelEnvelopeButton), m->channelEnv[c].envelope != nullptr);
    }
}

// Call after applyChannelLayout, whose show requests would undo the ghosting. It touches only the
// current page's controls, since a show or ghost request for the other page's would bring hidden
// ones back. Any value but 1 ghosts them.
void applyIgnoreImageRule(int ignoreImage) {
    const bool shown = ignoreImage == 1;
    if (panelState().currentChannel == kColor) {
        showOrGhost(mainControl(kEditKeyColorButton), shown);
        showOrGhost(mainControl(kMorphEnvelopeButton), shown);
    } else {
        showOrGhost(mainControl(kFixedValueSlider), shown);
        showOrGhost(mainControl(kChannelEnvelopeButton), shown);
    }
}

void redrawObjectSeparator() {
    const host::PanelServices *services = hostServices().panels;
    const host::PanelHandle panel = panelSession().mainPanel;
    if (services == nullptr || panel == nullptr) return;
    services->drawing->border(panel, 0, 0, layout::kObjectSeparatorY, layout::kObjectSeparatorWidth,
                              0);
}

}  // namespace velluto
