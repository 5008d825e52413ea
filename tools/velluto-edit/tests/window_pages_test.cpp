// Going to another page and back in the window leaves the picture the window opened with, and
// the window shows the pixels of the headless snapshot of the same steps.
#include <cairo.h>

#include <memory>
#include <string>

#include "probed_window.h"

namespace {

using namespace edit_test;

using WindowPages = ProbedWindow;

// Makes the same trip between two tabs twice, first as a script without a window, then with mouse
// clicks in a real one. The scripted run leaves two PNG files, and the size of the second sets how
// much of each window capture is kept, so panel and snapshot can be compared pixel by pixel. The
// script therefore has to run before the window is opened. The opening capture has to be taken
// before the first click, as it is the reference for the last one.
TEST_F(WindowPages, ColorToSpecularAndBackShowsTheOpeningPicture) {
    ASSERT_EQ(runScript(quoted(path("trip.vlt")),
                        {{{"snapshot", "opening.png"}},
                         {{"pick", {{"type", "TabChoiceControl"}}}, {"item", "Specular"}},
                         {{"pick", {{"type", "TabChoiceControl"}}}, {"item", "Color"}},
                         {{"snapshot", "back.png"}},
                         "cancel"}),
              kCancelled);
    const Surface back = own(cairo_image_surface_create_from_png(path("back.png").c_str()));
    ASSERT_EQ(cairo_surface_status(back.get()), CAIRO_STATUS_SUCCESS);
    const int width = cairo_image_surface_get_width(back.get());
    const int height = cairo_image_surface_get_height(back.get());
    const Surface opening = own(cairo_image_surface_create_from_png(path("opening.png").c_str()));
    // A difference in size fails here too, since differingPixels then returns -1 and not 0.
    EXPECT_EQ(differingPixels(back.get(), opening.get()), 0) << "headless";

    const unsigned long window = start(path("trip.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    // The panel is at the window's top left; the live preview is beside it.
    const auto panelShown = [&] {
        // The capture is null when the window cannot be read, so it is checked before cropping and
        // the null is passed on to the assertions below.
        const Surface shown = own(display_->captureSettled(window));
        return own(shown == nullptr ? nullptr : cropped(shown.get(), 0, 0, width, height));
    };
    const Surface openedShown = panelShown();
    ASSERT_NE(openedShown, nullptr);
    const Place &tabs = place("");
    const hostsim::PixelRect specular = tabs.parts.at(3), color = tabs.parts.at(0);
    EXPECT_EQ(x(over(window, specular.x + specular.width / 2, specular.y + specular.height / 2) +
                " click 1"),
              0);
    // The picture is thrown away; the call only waits until the window stops changing, so that the
    // second click does not arrive while the page is still being drawn.
    own(display_->captureSettled(window));
    EXPECT_EQ(x(over(window, color.x + color.width / 2, color.y + color.height / 2) + " click 1"),
              0);
    const Surface backShown = panelShown();
    ASSERT_NE(backShown, nullptr);
    // Written before the comparisons, so that the file their failure messages name is there to
    // look at.
    cairo_surface_write_to_png(backShown.get(), path("window-back.png").c_str());
    EXPECT_EQ(differingPixels(backShown.get(), openedShown.get()), 0)
        << "compare " << path("window-back.png") << " with the window as it opened";
    EXPECT_EQ(differingPixels(backShown.get(), back.get()), 0)
        << "compare " << path("window-back.png") << " with " << path("back.png");
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

}  // namespace
