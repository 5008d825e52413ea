// The job's frame preparation: every frame of the sequence up to a rendered one is prepared in
// order, the rendered frames shaded right after their own preparation, and skipped frames
// prepared but not shaded.
#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "frame_selection.h"
#include "render_job.h"
#include "scene_file.h"
#include "temp_folder.h"

namespace render {
namespace {

// Records the calls around a render; a shaded frame is noted once, by the frame prepared last.
class RecordingHook final : public ShadeHook {
  public:
    void beginRender() override { events.push_back("begin"); }
    // Starts a new frame by clearing the flag, so that the next shade call is noted again. It
    // changes the event list and the flag without the lock, and so relies on no shade call running
    // at the same time.
    void prepareFrame(int frame, double time) override {
        events.push_back("prepare " + std::to_string(frame));
        times.push_back(time);
        last_ = frame;
        shadedThisFrame_ = false;
    }
    void endRender() override { events.push_back("end"); }
    // A frame is shaded by many calls, possibly on several threads. Under the lock the first one
    // notes the event and sets the flag; the others return at once, so the event list does not
    // depend on the number of samples or on thread timing.
    void shade(std::size_t, host::ShadingRecord &) override {
        std::lock_guard lock(mutex_);
        if (shadedThisFrame_) return;
        shadedThisFrame_ = true;
        events.push_back("shade " + std::to_string(last_));
    }

    std::vector<std::string> events;
    std::vector<double> times;

  private:
    std::mutex mutex_;
    // shade is not told its frame, so the number of the last prepared one is kept for its event.
    int last_ = 0;
    bool shadedThisFrame_ = false;
};

// The ball has to be in view: a frame whose rays met nothing would leave no shade event and look
// like a skipped one. At 4 frames per second the times are exact binary fractions, so they can be
// compared with ==.
const char *kScene = R"({"frames": {"first": 2, "last": 9, "rate": 4},
  "image": {"width": 8, "height": 8},
  "camera": {"position": [0, 0, -3]},
  "objects": [{"name": "Ball", "shape": "sphere"}]})";

struct JobCase {
    const char *frames;
    const char *chunk;  // "" for none
    std::vector<std::string> events;
};

class FramePreparation : public testing::TestWithParam<JobCase> {};

TEST_P(FramePreparation, WalksTheSequenceFromItsStartInOrder) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(parseScene(kScene, "job.json", scene, error)) << error;
    SceneShapes shapes;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    RenderOptions options;
    // The optional must hold a value before selectFrames writes through it.
    options.frames.emplace();
    const std::string chunk = GetParam().chunk;
    // selectFrames returns a message, empty on success. The table's empty chunk is turned into
    // nullopt, since it means no chunk and not a chunk to parse.
    ASSERT_EQ(selectFrames(scene.frames, std::string(GetParam().frames),
                           chunk.empty() ? std::nullopt : std::optional(chunk), *options.frames),
              "");
    RecordingHook hook;
    RenderSummary summary;
    ASSERT_TRUE(renderScene(scene, shapes, hook, options, summary, error)) << error;
    EXPECT_EQ(hook.events, GetParam().events);
}

// Preparation starts at the scene's first frame, 2, even when 4 alone is wanted. "3-7x4" steps by
// four and picks 3 and 7, so 4 to 6 are prepared without being shaded. Chunk 3/4 of 2-9 splits
// eight frames into pairs and takes the third, 6 and 7. Chunk 3/3 of two frames is empty, so
// nothing is prepared at all, yet begin and end still come.
INSTANTIATE_TEST_SUITE_P(
    Table, FramePreparation,
    testing::Values(
        JobCase{"2-3", "", {"begin", "prepare 2", "shade 2", "prepare 3", "shade 3", "end"}},
        JobCase{"4", "", {"begin", "prepare 2", "prepare 3", "prepare 4", "shade 4", "end"}},
        JobCase{"3-7x4",
                "",
                {"begin", "prepare 2", "prepare 3", "shade 3", "prepare 4", "prepare 5",
                 "prepare 6", "prepare 7", "shade 7", "end"}},
        JobCase{"2-9",
                "3/4",
                {"begin", "prepare 2", "prepare 3", "prepare 4", "prepare 5", "prepare 6",
                 "shade 6", "prepare 7", "shade 7", "end"}},
        // A frame before the scene's first starts the sequence, whichever chunk runs.
        JobCase{"0-3",
                "2/2",
                {"begin", "prepare 0", "prepare 1", "prepare 2", "shade 2", "prepare 3", "shade 3",
                 "end"}},
        JobCase{"2-3", "3/3", {"begin", "end"}}));

TEST(FramePreparation, GivesEachFrameItsTimeInSeconds) {
    Scene scene;
    std::string error;
    ASSERT_TRUE(parseScene(kScene, "job.json", scene, error)) << error;
    SceneShapes shapes;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    RenderOptions options;
    options.frames.emplace();
    ASSERT_EQ(selectFrames(scene.frames, std::string("4"), std::nullopt, *options.frames), "");
    RecordingHook hook;
    RenderSummary summary;
    ASSERT_TRUE(renderScene(scene, shapes, hook, options, summary, error)) << error;
    EXPECT_EQ(hook.times, (std::vector<double>{0.5, 0.75, 1.0}));  // frames 2, 3, 4 at 4 per s
}

TEST(FramePreparation, PreparesAFrameWhoseFileExistsButDoesNotRenderIt) {
    const testsupport::TempFolder temp;
    Scene scene;
    std::string error;
    ASSERT_TRUE(parseScene(kScene, "job.json", scene, error)) << error;
    SceneShapes shapes;
    ASSERT_TRUE(shapes.build(scene, error)) << error;
    RenderOptions options;
    // The two # signs pad the number to two digits: frame 4 is f_04.png, the name of the file put
    // there below.
    options.output = temp.path() / "f_##.png";
    options.skipExisting = true;
    options.frames.emplace();
    ASSERT_EQ(selectFrames(scene.frames, std::string("3-5"), std::nullopt, *options.frames), "");
    // Plain text instead of an image: its presence is enough for the frame to be skipped, and
    // reading it back at the end shows that it was not overwritten.
    std::ofstream(temp.path() / "f_04.png") << "kept";
    RecordingHook hook;
    RenderSummary summary;
    ASSERT_TRUE(renderScene(scene, shapes, hook, options, summary, error)) << error;
    EXPECT_EQ(hook.events, (std::vector<std::string>{"begin", "prepare 2", "prepare 3", "shade 3",
                                                     "prepare 4", "prepare 5", "shade 5", "end"}));
    // Frames 3 and 5 were rendered and 4 was skipped. Frame 2 lies outside the selection, so it
    // counts in neither number although it was prepared.
    EXPECT_EQ(summary.frames, 2);
    EXPECT_EQ(summary.skipped, 1);
    std::ifstream kept(temp.path() / "f_04.png");
    std::string text;
    kept >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "f_03.png"));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "f_05.png"));
}

}  // namespace
}  // namespace render
