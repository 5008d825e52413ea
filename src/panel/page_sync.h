// Moves values between the main panel's page controls and one channel of the working copy.
#pragma once

namespace velluto {

// Stores every page control's value into `channel` of the working copy.
void readBackPage(int channel);
// Puts the values of `sourceChannel` into the page; the rest follows the current channel.
void loadPage(int sourceChannel);
// Asks the page's controls to redraw in their present state.
void refreshPage();

}  // namespace velluto
