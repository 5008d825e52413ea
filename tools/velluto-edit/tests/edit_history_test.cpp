// The window's undo and redo: the settings the history gives at each place are those the
// user's own session had there, found by playing the changes again one per panel opening.
#include "edit_history.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

#include "edited_instance.h"
#include "hostsim/panels/json_script.h"
#include "plugin_host.h"

namespace {

using nlohmann::json;

constexpr int kColorPage = 0;
constexpr int kDiffusePage = 2;
constexpr int kSpecularPage = 3;

struct Change {
    int page;
    json steps;
};

// The changes of a session, each on the page the user's panel showed.
const std::vector<Change> kSession = {
    {kColorPage, json::parse(R"([{"click": "Negative Image"}])")},
    {kDiffusePage, json::parse(R"([{"click": "Ignore Image "}])")},
    {kDiffusePage, json::parse(R"([{"enter": "Fixed Value (%) ", "text": "30"}])")},
    {kDiffusePage,
     json::parse(R"([{"click": "Alpha Size"}, {"click": "Enable Alpha Image Size"}, "ok"])")},
    {kColorPage, json::parse(R"([{"drag": "Texture Opacity (%)  ", "value": 40}])")},
};

class EditHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(plugin_.start(VELLUTO_MODULE_PATH, error)) << error;
    }

    // Performs the changes in one panel kept open through them, each on its page, then OK.
    void perform(edit::EditedInstance &instance, const std::vector<Change> &changes) {
        json steps = json::array();
        for (const Change &change : changes) {
            steps.push_back({{"pick", {{"type", "TabChoiceControl"}}}, {"index", change.page}});
            for (const json &step : change.steps) steps.push_back(step);
        }
        steps.push_back("ok");
        std::string error;
        std::optional<hostsim::ScriptUser> user =
            hostsim::ScriptUser::read(json{{"steps", steps}}.dump(), error);
        ASSERT_TRUE(user) << error;
        plugin_.host().panels().setUser([&](hostsim::PanelView &view) { user->run(view); });
        plugin_.openInterface(instance.handle());
        plugin_.host().panels().setUser(std::shared_ptr<hostsim::PanelUser>());
        EXPECT_FALSE(user->failed()) << user->error();
    }
    // The settings the changes give a new instance.
    std::vector<char> sessionStream(const std::vector<Change> &changes) {
        edit::EditedInstance instance(plugin_);
        EXPECT_TRUE(instance.create({}));
        perform(instance, changes);
        return instance.save();
    }

    std::vector<Change> firstChanges(std::size_t count) const {
        return {kSession.begin(), kSession.begin() + static_cast<long>(count)};
    }

    render::PluginHost plugin_;
};

TEST_F(EditHistoryTest, UndoAndRedoGiveTheSessionsSettingsAtEachChange) {
    edit::EditHistory history({});
    for (const Change &change : kSession) history.record(change.steps.dump(), change.page);
    history.know(sessionStream(kSession));
    std::vector<char> stream;
    for (std::size_t left = kSession.size(); left-- > 0;) {
        ASSERT_EQ(history.undo(plugin_, stream), "") << left;
        EXPECT_EQ(stream, left == 0 ? std::vector<char>() : sessionStream(firstChanges(left)))
            << "after undoing to " << left << " changes";
        EXPECT_EQ(history.atOpening(), left == 0);
    }
    EXPECT_FALSE(history.canUndo());
    EXPECT_NE(history.undo(plugin_, stream), "");
    for (std::size_t made = 1; made <= kSession.size(); ++made) {
        ASSERT_EQ(history.redo(plugin_, stream), "") << made;
        EXPECT_EQ(stream, sessionStream(firstChanges(made))) << "after redoing " << made;
    }
    EXPECT_FALSE(history.canRedo());
    EXPECT_NE(history.redo(plugin_, stream), "");
}

// Nothing is known but the opening settings (the window's panel was never closed): the
// changes are played from there.
TEST_F(EditHistoryTest, AChangeAfterAnUndoDropsWhatCouldBeRedone) {
    edit::EditHistory history({});
    for (const Change &change : firstChanges(3)) history.record(change.steps.dump(), change.page);
    std::vector<char> stream;
    ASSERT_EQ(history.undo(plugin_, stream), "");
    ASSERT_EQ(history.undo(plugin_, stream), "");
    EXPECT_EQ(stream, sessionStream(firstChanges(1)));
    const Change other = kSession[4];
    history.record(other.steps.dump(), other.page);
    EXPECT_FALSE(history.canRedo());
    ASSERT_EQ(history.undo(plugin_, stream), "");
    EXPECT_EQ(stream, sessionStream(firstChanges(1)));
    ASSERT_EQ(history.redo(plugin_, stream), "");
    EXPECT_EQ(stream, sessionStream({kSession[0], other}));
}

// The module keeps the channel a Copy took across instances; after the changes are played
// again it is the one the user's last Copy took, as the user's next Paste expects.
TEST_F(EditHistoryTest, PlayingAgainLeavesTheChannelTheLastCopyTook) {
    const Change diffuseNegative{kDiffusePage, json::parse(R"([{"click": "Negative Image"}])")};
    const Change copyDiffuse{kDiffusePage, json::parse(R"([{"click": "Copy"}])")};
    const Change copySpecular{kSpecularPage, json::parse(R"([{"click": "Copy"}])")};
    const Change pasteOnColor{kColorPage, json::parse(R"([{"click": "Paste"}])")};
    edit::EditHistory history({});
    for (const Change &change : {diffuseNegative, copyDiffuse, copySpecular}) {
        history.record(change.steps.dump(), change.page);
    }
    // The session itself, up to its last Copy: the module holds the Specular channel.
    const std::vector<char> present = sessionStream({diffuseNegative, copyDiffuse, copySpecular});
    history.know(present);
    std::vector<char> stream;
    ASSERT_EQ(history.undo(plugin_, stream), "");
    edit::EditedInstance instance(plugin_);
    ASSERT_TRUE(instance.create(stream));
    perform(instance, {pasteOnColor});
    EXPECT_EQ(instance.save(),
              sessionStream({diffuseNegative, copyDiffuse, copySpecular, pasteOnColor}));
}

}  // namespace
