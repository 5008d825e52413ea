// velluto-edit's dialogs and menus in a real window, read back as GTK holds them (title,
// place, a chooser's folder and filters, a message's texts, a list's columns; a menu's entries
// and the marked one).
#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "probed_window.h"

namespace {

using namespace edit_test;

constexpr const char *kMissingImagesTitle = "Missing Images — Velluto";
constexpr const char *kNotSavedTitle = "Not Saved — Velluto";

using WindowDialogs = ProbedWindow;

// A preset that travelled without its images opens, says which are missing (a dialog, a line
// each on standard error), and OK without changes writes the same names back.
TEST_F(WindowDialogs, MissingImagesAreNamedAndOkKeepsThem) {
    const fs::path spot = fs::path(EDIT_TEST_DATA) / "spot16.png";
    fs::copy_file(spot, path("tex.png"));
    fs::copy_file(spot, path("alpha.png"));
    ASSERT_EQ(runScript(quoted(path("look.vlt")),
                        {{{"answerFileRequest", path("tex.png").string()}},
                         {{"pick", "Texture Image  "}, {"item", "(load image)"}},
                         {{"answerFileRequest", path("alpha.png").string()}},
                         // After an image is added the plug-in names its load entry so.
                         {{"pick", "Texture Alpha Image  "}, {"item", "(Load Image)"}},
                         "ok"}),
              0);
    fs::remove(path("tex.png"));
    fs::remove(path("alpha.png"));
    const std::string before = readText(path("look.vlt"));

    const unsigned long window = start(path("look.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    const std::optional<json> told = probe_.window(kMissingImagesTitle);
    ASSERT_TRUE(told.has_value()) << readText(path("probe.log"));
    const std::string said = (*told)["message"].value("secondary", "");
    for (const char *image : {"tex.png", "alpha.png"}) {
        EXPECT_NE(said.find(path(image).string()), std::string::npos) << said;
    }
    ASSERT_TRUE(closeWith(kMissingImagesTitle, "Return"));
    EXPECT_EQ(click(window, place("OK")), 0);
    ASSERT_EQ(wait(), 0) << readText(path("tool.err"));

    std::istringstream err(readText(path("tool.err")));
    std::vector<std::string> warnings;
    for (std::string line; std::getline(err, line);) {
        if (line.find("missing image") != std::string::npos) warnings.push_back(line);
    }
    ASSERT_EQ(warnings.size(), 2u) << readText(path("tool.err"));
    EXPECT_NE(warnings[0].find(path("tex.png").string()), std::string::npos) << warnings[0];
    EXPECT_NE(warnings[1].find(path("alpha.png").string()), std::string::npos) << warnings[1];
    EXPECT_EQ(readText(path("look.vlt")), before) << "the names are written back as they were";
}

// A ghosted field takes no typing, so an Enter after a click on it is no OK: the window stays
// and nothing is written.
TEST_F(WindowDialogs, EnterAfterAClickOnAGhostedFieldIsNoOk) {
    const unsigned long window = start(path("ghost.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(click(window, place("Edge Threshold  ")), 0);  // ghosted at Edge Opacity 100
    EXPECT_EQ(x("key Return"), 0);
    own(display_->captureSettled(window));
    EXPECT_FALSE(display_->waitUntilGone(title_, kStaysSeconds)) << "Enter was taken as OK";
    EXPECT_FALSE(fs::exists(path("ghost.vlt")));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
    EXPECT_FALSE(fs::exists(path("ghost.vlt")));
}

// Every kind of popup opens its menu below its field, left edges aligned (not at the pointer,
// which is on the field's middle), with the entry the field shows marked.
TEST_F(WindowDialogs, PopupMenusOpenUnderTheFieldWithTheCurrentEntryMarked) {
    buildPreset(path("popups.vlt"),
                {{"channels", {{"Color", {{"compositeMode", "Multiply"}, {"warpSource", 3}}}}}});
    struct Popup {
        const char *label;
        std::string marked;
    };
    const Popup popups[] = {{"Composite Mode  ", "Multiply"},
                            {"TextureType  ", "Planer Image Map"},
                            {"Warp Source Channel  ", "Specular"},
                            {"Texture Image  ", "(none)"},
                            {"Texture Reference Object", "(none)"}};
    const unsigned long window = start(path("popups.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    const std::optional<json> main = probe_.window(title_);
    ASSERT_TRUE(main.has_value());
    for (const Popup &popup : popups) {
        const Place &field = place(popup.label);
        EXPECT_EQ(click(window, field), 0);
        const std::optional<json> menu = probe_.menu();
        ASSERT_TRUE(menu.has_value()) << popup.label;
        EXPECT_EQ((*menu)["x"], (*main)["x"].get<int>() + field.value.x) << popup.label;
        EXPECT_EQ((*menu)["y"], (*main)["y"].get<int>() + field.value.bottom()) << popup.label;
        EXPECT_EQ((*menu)["menu"].get<std::vector<std::string>>(), field.items) << popup.label;
        const auto &entries = field.items;
        const auto marked = std::find(entries.begin(), entries.end(), popup.marked);
        ASSERT_NE(marked, entries.end()) << popup.marked;
        EXPECT_EQ((*menu)["marked"], marked - entries.begin()) << popup.label;
        EXPECT_EQ(x("key Escape"), 0);  // the menu has the keyboard
        own(display_->captureSettled(window));
    }
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

// The file choosers start where the files are, showing only the kind asked for: presets for
// Load (in the edited preset's folder), images for an image (in the folder of the images the
// preset names), presets again for Save As after a write that failed.
TEST_F(WindowDialogs, FileChoosersStartInTheFilesFolderWithTheirFilter) {
    fs::create_directory(path("textures"));
    fs::copy_file(fs::path(EDIT_TEST_DATA) / "spot16.png", path("textures") / "tex.png");
    ASSERT_EQ(runScript(quoted(path("chosen.vlt")),
                        {{{"answerFileRequest", (path("textures") / "tex.png").string()}},
                         {{"pick", "Texture Image  "}, {"item", "(load image)"}},
                         "ok"}),
              0);
    const unsigned long window = start(path("chosen.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));

    EXPECT_EQ(click(window, place("Load")), 0);
    std::optional<json> chooser = probe_.window("Load");
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], dir().string());
    EXPECT_EQ((*chooser)["chooser"]["filter"], "Velluto presets (*.vlt)");
    ASSERT_TRUE(closeWith("Load", "Escape"));

    // The menu opens on the image shown; "(load image)" is the entry below it.
    EXPECT_EQ(click(window, place("Texture Image  ")), 0);
    ASSERT_TRUE(probe_.menu().has_value());
    EXPECT_EQ(x("key --delay 60 Down Return"), 0);
    chooser = probe_.waitFor([](const json &line) { return line.contains("chooser"); });
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], (path("textures")).string());
    EXPECT_EQ((*chooser)["chooser"]["filter"].get<std::string>().rfind("Images (", 0), 0u)
        << (*chooser)["chooser"];
    ASSERT_TRUE(closeWith((*chooser)["window"], "Escape"));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

TEST_F(WindowDialogs, SaveAsAfterAFailedWriteStartsInTheEditedFilesFolder) {
    const unsigned long window =
        start(path("failed.vlt"), {"-o", (path("no-such-folder") / "failed.vlt").string()});
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    EXPECT_EQ(click(window, place("Negative Image")), 0);
    EXPECT_EQ(click(window, place("OK")), 0);
    ASSERT_TRUE(probe_.window(kNotSavedTitle).has_value()) << readText(path("probe.log"));
    ASSERT_TRUE(closeWith(kNotSavedTitle, "alt+a"));
    const std::optional<json> chooser = probe_.window("Save As");
    ASSERT_TRUE(chooser.has_value()) << readText(path("probe.log"));
    EXPECT_EQ((*chooser)["chooser"]["folder"], dir().string());
    EXPECT_EQ((*chooser)["chooser"]["filter"], "Velluto presets (*.vlt)");
    // Cancelling the chooser goes back to the panel, changes kept; Cancel there drops them.
    ASSERT_TRUE(closeWith("Save As", "Escape"));
    own(display_->captureSettled(window));
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

// A new envelope of several values shows a column for each value its descriptor names.
TEST_F(WindowDialogs, NewEnvelopesShowAColumnForEveryValue) {
    struct Envelope {
        int button;  // which "E" of the Color page
        const char *title;
        std::vector<std::string> columns;
    };
    const Envelope envelopes[] = {
        {3, "Envelope: Texture Velocity", {"Frame", "X Velocity", "Y Velocity", "Z Velocity"}},
        {4, "Envelope: Image Warp", {"Frame", "Horizontal Warp", "Vertical Warp"}},
        {5,
         "Envelope: Color Adjustment",
         {"Frame", "Brightness", "Contrast", "Hue", "Saturation", "Lightness"}},
    };
    const unsigned long window = start(path("columns.vlt"));
    ASSERT_NE(window, 0u) << readText(path("tool.err"));
    for (const Envelope &envelope : envelopes) {
        EXPECT_EQ(click(window, place("E", envelope.button)), 0);
        const std::optional<json> editor = probe_.window(envelope.title);
        ASSERT_TRUE(editor.has_value()) << envelope.title << "\n" << readText(path("probe.log"));
        ASSERT_EQ((*editor)["lists"].size(), 1u);
        EXPECT_EQ((*editor)["lists"][0].get<std::vector<std::string>>(), envelope.columns);
        ASSERT_TRUE(closeWith(envelope.title, "alt+c"));
    }
    EXPECT_EQ(keyOver(window, "Escape"), 0);
    EXPECT_EQ(wait(), kCancelled) << readText(path("tool.err"));
}

}  // namespace
