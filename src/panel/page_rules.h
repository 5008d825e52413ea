// Which page controls are shown, hidden or ghosted for the channel, its projection, its edge
// opacity and its Ignore Image setting.
#pragma once

namespace velluto {

// "Invert  " and "Edge Threshold  " are ghosted when the edge opacity slider shows 100.
void applyEdgeOpacityRule();
// Shows the projection controls `textureType` uses; with `setAxis` the planar, cylindrical
// and spherical types also put their axis into "Texture Axis  ".
void applyProjectionRule(int textureType, bool setAxis);
// Shows the controls that belong to the current channel's page (Color's or the others') and
// hides the rest; the envelope buttons among them show whether their slot holds an envelope.
void showChannelControls();
// The fixed value (or, on Color, the key colour) controls are usable only when ignoring the image.
void applyIgnoreImageRule(int ignoreImage);
// Redraws the separator over the reference object row, which the layout rules draw over.
void redrawObjectSeparator();

}  // namespace velluto
