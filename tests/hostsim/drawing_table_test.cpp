// Each primitive of the drawing table, checked by the pixels it leaves in the panel's raster.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/panels/panel_font.h"
#include "hostsim/panels/panel_look.h"
#include "test_panel.h"

namespace {

using hostsim::PanelView;
using hostsim::Rgb;

// An empty panel, open while `draw` runs with the drawing table, then checked through `check`.
void drawOnEmptyPanel(hostsim::Host &host,
                      const std::function<void(host::DrawingTable &, host::PanelHandle)> &draw,
                      const std::function<void(PanelView &)> &check) {
    host::PanelServices *services = testpanel::panelServices();
    host::PanelHandle panel = services->create("drawing", services);
    // The coordinates in the tests below are chosen for this 120 by 80 raster. A test that draws
    // further out has to enlarge it.
    int width = 120;
    int height = 80;
    services->set(panel, host::kPanelWidth, &width);
    services->set(panel, host::kPanelHeight, &height);
    // Drawing has to happen in here, while the panel is open, because calls on a closed panel are
    // dropped. The lambda refers to `draw` and `check` by reference, which holds because open()
    // runs it before returning.
    host.panels().setUser([&](PanelView &view) {
        draw(*services->drawing, panel);
        check(view);
        // Reached even when an assertion in `check` gives up early, since that returns from
        // `check` alone. The panel is therefore closed in every case.
        view.ok();
    });
    services->open(panel, host::kPanelOpenModal);
    services->destroy(panel);
}

TEST(DrawingTable, PixelsAndBoxesLandExactlyWhereAsked) {
    hostsim::Host host;
    drawOnEmptyPanel(
        host,
        [](host::DrawingTable &d, host::PanelHandle p) {
            d.rgbPixel(p, 10, 20, 30, 5, 6);
            // The color comes first, then the corner, then the size: 4 by 3 pixels at (20, 10)
            // cover columns 20 to 23 and rows 10 to 12. Column 24 and row 13 are checked to be
            // background.
            d.rgbBox(p, 200, 100, 50, 20, 10, 4, 3);
            d.box(p, host::kColorText, 40, 10, 2, 2);
            d.box(p, host::kColorHighlight, 50, 10, 1, 1);
            d.rgbPixel(p, 300, -4, 128, 60, 10);  // components brought into 0..255
            d.rgbPixel(p, 1, 2, 3, -1, 500);      // outside: nothing
        },
        [](PanelView &view) {
            EXPECT_EQ(view.pixel(5, 6), (Rgb{10, 20, 30}));
            EXPECT_EQ(view.pixel(4, 6), hostsim::look::kBackground);
            for (int y = 10; y < 13; ++y) {
                for (int x = 20; x < 24; ++x) EXPECT_EQ(view.pixel(x, y), (Rgb{200, 100, 50}));
            }
            EXPECT_EQ(view.pixel(24, 10), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(20, 13), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(41, 11), hostsim::look::kText);
            EXPECT_EQ(view.pixel(42, 11), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(50, 10), hostsim::look::kHighlight);
            // 300 is cut to 255 and -4 is raised to 0. Wrapping to a byte would have given 44 and
            // 252 instead.
            EXPECT_EQ(view.pixel(60, 10), (Rgb{255, 0, 128}));
        });
    // The pixel at (-1, 500) is ignored without being reported as a misuse of the interface.
    EXPECT_TRUE(host.panels().interfaceProblems().empty());
}

TEST(DrawingTable, LinesIncludeBothEnds) {
    hostsim::Host host;
    drawOnEmptyPanel(
        host,
        [](host::DrawingTable &d, host::PanelHandle p) {
            d.line(p, host::kColorText, 10, 5, 10, 9);    // vertical, as the ramp markers are
            d.line(p, host::kColorText, 20, 30, 24, 30);  // horizontal
            d.line(p, host::kColorText, 30, 40, 33, 43);  // diagonal
        },
        [](PanelView &view) {
            // Both end rows, 5 and 9, belong to the line, which makes five pixels. The rows just
            // before and after guard against a line that is one pixel too long.
            for (int y = 5; y <= 9; ++y) EXPECT_EQ(view.pixel(10, y), hostsim::look::kText);
            EXPECT_EQ(view.pixel(10, 4), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(10, 10), hostsim::look::kBackground);
            for (int x = 20; x <= 24; ++x) EXPECT_EQ(view.pixel(x, 30), hostsim::look::kText);
            EXPECT_EQ(view.pixel(25, 30), hostsim::look::kBackground);
            for (int i = 0; i <= 3; ++i)
                EXPECT_EQ(view.pixel(30 + i, 40 + i), hostsim::look::kText);
            // A neighbor of the diagonal stays background, so the line is one pixel thin and does
            // not fill the corner of each step.
            EXPECT_EQ(view.pixel(31, 40), hostsim::look::kBackground);
        });
}

TEST(DrawingTable, BordersAndSeparators) {
    hostsim::Host host;
    drawOnEmptyPanel(
        host,
        [](host::DrawingTable &d, host::PanelHandle p) {
            // A height of 0 turns the border into a separator two rows high: shadow in row 30 and
            // highlight in row 31, over the full width.
            d.border(p, 0, 0, 30, 120, 0);   // a separator line across the panel
            d.border(p, 0, 10, 40, 20, 10);  // raised frame
            d.border(p, 2, 50, 40, 20, 10);  // sunken by two pixels
        },
        [](PanelView &view) {
            for (int x : {0, 60, 119}) {
                EXPECT_EQ(view.pixel(x, 30), hostsim::look::kShadow);
                EXPECT_EQ(view.pixel(x, 31), hostsim::look::kHighlight);
            }
            EXPECT_EQ(view.pixel(60, 29), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(60, 32), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(10, 40), hostsim::look::kHighlight);
            // The last pixel of the frame is x + width - 1 and y + height - 1, here 10 + 20 - 1 =
            // 29 and 40 + 10 - 1 = 49. A raised frame is light at the top left and dark at the
            // bottom right.
            EXPECT_EQ(view.pixel(29, 49), hostsim::look::kShadow);
            EXPECT_EQ(view.pixel(15, 45), hostsim::look::kBackground);  // inside stays
            EXPECT_EQ(view.pixel(50, 40), hostsim::look::kShadow);
            // The sunken frame swaps the two colors, and its indent of 2 is also its thickness:
            // pixels 50 and 51 are shadow, and 52 is already the inside.
            EXPECT_EQ(view.pixel(51, 41), hostsim::look::kShadow);
            EXPECT_EQ(view.pixel(52, 42), hostsim::look::kBackground);
            EXPECT_EQ(view.pixel(69, 49), hostsim::look::kHighlight);
        });
}

TEST(DrawingTable, TextLandsInItsColorWithinItsMeasuredWidth) {
    hostsim::Host host;
    // Declared outside both callbacks, because the drawing step measures it and the checks, as
    // well as the last line of the test, read it.
    int width = 0;
    drawOnEmptyPanel(
        host,
        [&](host::DrawingTable &d, host::PanelHandle p) {
            // The fill has no red at all, so the red component alone separates the light glyphs
            // from it.
            d.rgbBox(p, 0, 63, 127, 0, 0, 120, 40);
            width = d.textWidth(p, "(none)");
            d.text(p, "(none)", host::kColorHighlight, 10, 10);
        },
        [&](PanelView &view) {
            EXPECT_GT(width, 20);
            int lit = 0;
            for (int y = 0; y < 40; ++y) {
                for (int x = 0; x < 120; ++x) {
                    const Rgb pixel = view.pixel(x, y);
                    // Antialiased glyphs: count what is clearly lighter than the blue fill.
                    if (pixel.r > 128) {
                        ++lit;
                        // The width counts from the starting x, so the glyphs may use columns 10
                        // up to, but not including, 10 + width. In y only the top edge is checked;
                        // the scan itself ends at row 40.
                        EXPECT_GE(x, 10);
                        EXPECT_LT(x, 10 + width);
                        EXPECT_GE(y, 10);
                    }
                }
            }
            // Without enough lit pixels, the bounds inside the loop would hold simply because
            // nothing was drawn.
            EXPECT_GT(lit, 20);
        });
    EXPECT_EQ(width, hostsim::textWidth("(none)"));
}

// Texts and borders are logged as they were asked for, so that a test can tell which call drew
// what the raster shows.
TEST(DrawingTable, TextsAndBordersAreLoggedUntilForgotten) {
    hostsim::Host host;
    drawOnEmptyPanel(
        host,
        [](host::DrawingTable &d, host::PanelHandle p) {
            d.border(p, 2, 5, 6, 30, 10);
            d.text(p, "(none)", host::kColorHighlight, 10, 12);
            d.box(p, host::kColorText, 40, 10, 2, 2);  // pixels only: not logged
        },
        [](PanelView &view) {
            // Stops the checks if the log does not hold exactly one border, as the next line reads
            // element 0. The texts are treated the same way.
            ASSERT_EQ(view.bordersDrawn().size(), 1u);
            const hostsim::DrawnBorder &b = view.bordersDrawn()[0];
            EXPECT_EQ((std::vector<int>{b.indent, b.x, b.y, b.width, b.height}),
                      (std::vector<int>{2, 5, 6, 30, 10}));
            ASSERT_EQ(view.textsDrawn().size(), 1u);
            const hostsim::DrawnText &t = view.textsDrawn()[0];
            EXPECT_EQ(t.text, "(none)");
            // The log keeps the color number that was passed, not the RGB value painted for it.
            EXPECT_EQ((std::vector<int>{t.color, t.x, t.y}),
                      (std::vector<int>{host::kColorHighlight, 10, 12}));
            // One call empties both logs.
            view.forgetDrawing();
            EXPECT_TRUE(view.bordersDrawn().empty());
            EXPECT_TRUE(view.textsDrawn().empty());
        });
}

TEST(DrawingTable, DrawingOutsideAnOpenPanelIsDropped) {
    hostsim::Host host;
    host::PanelServices *services = testpanel::panelServices();
    // The panel is created but never opened, so there is nothing to paint on. Neither call may be
    // reported as a problem, not even the box with the color number 12345.
    host::PanelHandle panel = services->create("closed", services);
    services->drawing->rgbBox(panel, 1, 2, 3, 0, 0, 10, 10);  // not open: no raster yet
    services->drawing->box(panel, 12345, 0, 0, 10, 10);
    services->destroy(panel);
    EXPECT_TRUE(host.panels().interfaceProblems().empty());
}

}  // namespace
