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

// A channel may stray this far for antialiased text; only a few text pixels may stray further.
inline constexpr int kSnapshotChannelTolerance = 48;
inline constexpr long kSnapshotStrayPixels = 600;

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
