// Comparing a panel's picture with its golden snapshot within a tolerance for antialiased
// text; VELLUTO_UPDATE_GOLDENS=1 rewrites the golden file instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "hostsim/panels/panel_view.h"
#include "hostsim/panels/snapshot_compare.h"
#include "temp_folder.h"

namespace testsupport {

// What may differ between machines is the rasterising of text: the font (DejaVu Sans at 11
// pixels, unhinted, grey antialiasing) is fixed, but another FreeType, cairo or pango may
// round a glyph edge's coverage a few levels apart, or put an edge pixel on the other side
// of a level. Lines, boxes and fills are drawn on whole pixels and must match. So a channel
// may stray by a tenth of full scale, and only a few dozen pixels may stray further: a
// control moved by 3 pixels changes a few hundred pixels by up to 144 and must fail.
inline constexpr int kSnapshotChannelTolerance = 24;
inline constexpr long kSnapshotStrayPixels = 48;

inline void expectSnapshotMatches(hostsim::PanelView &view, const std::filesystem::path &golden) {
    namespace fs = std::filesystem;
    const TempFolder folder;
    const fs::path written = folder.file(golden.filename().string());
    ASSERT_TRUE(view.snapshot(written.string()));
    if (std::getenv("VELLUTO_UPDATE_GOLDENS") != nullptr) {
        fs::create_directories(golden.parent_path());
        view.snapshot(golden.string());
    }
    cairo_surface_t *actual = hostsim::loadSnapshot(written.string());
    cairo_surface_t *expected = hostsim::loadSnapshot(golden.string());
    ASSERT_NE(actual, nullptr);
    ASSERT_NE(expected, nullptr) << golden;
    const hostsim::SnapshotDifference d =
        hostsim::compareSnapshots(actual, expected, kSnapshotChannelTolerance);
    EXPECT_TRUE(d.sizesMatch) << golden;
    EXPECT_LE(d.differingPixels, kSnapshotStrayPixels)
        << golden << ": largest channel difference " << d.largestDifference << "; see " << written
        << " (kept when VELLUTO_KEEP_TEST_FILES is set)";
    cairo_surface_destroy(actual);
    cairo_surface_destroy(expected);
}

}  // namespace testsupport
