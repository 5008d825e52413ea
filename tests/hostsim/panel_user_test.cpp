// The scripted user: nested sub-panels, refused input, panels left open, and the services the
// panels' handlers use besides (file requests, the envelope editor, messages).
#include <gtest/gtest.h>

#include <cstring>

#include "host/envelope.h"
#include "host/messages.h"
#include "hostsim/host.h"
#include "test_panel.h"

namespace {

using namespace testpanel;
using hostsim::PanelView;

// Gives each test its own host and an empty call log. There is no check for interface problems at
// the end here, unlike in PanelServicesTest.
class PanelUserTest : public testing::Test {
  protected:
    void SetUp() override { callLog().clear(); }
    hostsim::Host host;
};

// The "Press" button's handler opens a sub-panel, as the plug-in's sub-panel buttons do.
int innerResult = -1;
// Globals, because the handler is a plain function and cannot capture. The -1 is neither answer of
// open() nor a checkbox state, so a handler that never ran is noticed.
int innerCheckBox = -1;

// Runs a whole panel from creation to destruction inside an event of the outer one. open() returns
// only when the user has closed the sub-panel, so the result and the box can be read straight
// after it.
void openSubPanel(host::ControlHandle, void *) {
    host::PanelServices *services = panelServices();
    host::PanelHandle inner = services->create(" Sub Panel", services);
    host::ControlDescriptor boolean{};
    boolean.kind = host::kDescribeBoolean;
    host::ControlHandle box = services->addControl(inner, "BoolControl", &boolean, "Enable");
    innerResult = services->open(inner, host::kPanelOpenModal);
    // Must come before destroy(), as the control belongs to the panel.
    innerCheckBox = getInteger(box, host::kControlValue);
    services->destroy(inner);
}

TEST_F(PanelUserTest, SubPanelFromAHandlerAsksTheUserAgain) {
    TestPanel panel;
    // Replaces the button's callback. The cast is needed because callbacks travel through the same
    // untyped pointer as other pointer values.
    setPointer(panel.controls[kPress], host::kControlEventCallback,
               reinterpret_cast<void *>(&openSubPanel));
    std::vector<std::pair<std::string, int>> seen;
    host.panels().setUser([&](PanelView &view) {
        // One user function serves every panel that opens and is entered again for the sub-panel
        // while the outer call waits in click(). The depth, 0 for the outer and 1 for the inner,
        // tells it which one it faces.
        seen.emplace_back(view.title(), view.depth());
        if (view.depth() == 1) {
            EXPECT_TRUE(view.click(*view.find("Enable")));
            view.ok();
            return;
        }
        EXPECT_TRUE(view.click(kPress));  // returns once the sub-panel has closed
        EXPECT_EQ(innerResult, 1);
        EXPECT_EQ(innerCheckBox, 1);
        view.cancel();
    });
    EXPECT_EQ(panel.open(), 0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], std::make_pair(std::string("Test Panel"), 0));
    EXPECT_EQ(seen[1], std::make_pair(std::string(" Sub Panel"), 1));
    // The sub-panel is gone, and the test panel lives until the end of this body.
    EXPECT_EQ(host.panels().livePanels(), 1u);
    EXPECT_TRUE(host.panels().userErrors().empty());
}

TEST_F(PanelUserTest, HiddenAndGhostedControlsRefuseInput) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        // Ghosting follows hiding on the same controls and replaces that state, so the second
        // round is refused as ghosted, no longer as hidden.
        for (int mode : {host::kDrawHide, host::kDrawGhost}) {
            for (int c = 0; c < kControlCount; ++c) {
                panel.controls[c]->draw(panel.controls[c], mode);
            }
            // Emptied in each round, so that the check below covers only the refused actions.
            callLog().events.clear();
            EXPECT_FALSE(view.click(kCheckBox));
            EXPECT_FALSE(view.click(kPress));
            EXPECT_FALSE(view.pick(kPopup, 1));
            EXPECT_FALSE(view.drag(kSlider, 50));
            EXPECT_FALSE(view.enter(kFloat, "1"));
            EXPECT_FALSE(view.chooseFile(kFile, "/tmp/x.vlt"));
            // The refusal has to name the state that caused it, so that a failing script can be
            // understood.
            EXPECT_NE(view.refusal().find(mode == host::kDrawHide ? "hidden" : "ghosted"),
                      std::string::npos)
                << view.refusal();
            EXPECT_TRUE(callLog().events.empty());
            EXPECT_EQ(getInteger(panel.controls[kCheckBox], host::kControlValue), 0);
        }
        view.ok();
    });
    EXPECT_EQ(panel.open(), 1);
}

// Refused here are an entry or component that does not exist, text that is only partly a number,
// and actions of the wrong sort for the control. None of them may log an event.
TEST_F(PanelUserTest, ActionsTheControlCannotTakeAreRefused) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        EXPECT_FALSE(view.pick(kPopup, 3));        // three entries
        EXPECT_FALSE(view.pick(kPopup, "Delta"));  // no such entry
        EXPECT_FALSE(view.enter(kFloat, "1.5x"));
        // The vector's components are numbered 0 to 2, so 3 is one past the end.
        EXPECT_FALSE(view.enter(kVector, "1", 3));
        EXPECT_FALSE(view.click(kSlider));
        EXPECT_FALSE(view.drag(kFloat, 3));
        EXPECT_FALSE(view.enter(kInfo, "3"));
        EXPECT_TRUE(callLog().events.empty());
        view.ok();
        // After ok() the view takes nothing more. The late cancel() is refused too, and open()
        // still answers 1.
        EXPECT_FALSE(view.click(kCheckBox));  // closed
        EXPECT_FALSE(view.cancel());
    });
    EXPECT_EQ(panel.open(), 1);
}

// What no field holds is the user's mistake: refused, and the field keeps what it had.
TEST_F(PanelUserTest, TypedValuesThatAreNotFiniteOrOutOfRangeAreRefused) {
    TestPanel panel;
    struct Typed {
        int control;
        const char *text;
        int component;
        // Searched for as a part of the message, so a row may give just the words that matter.
        const char *refusal;
    };
    const Typed cases[] = {
        {kFloat, "nan", 0, "enter: \"nan\" is not a finite number for \"Threshold  \""},
        {kFloat, "-inf", 0, "is not a finite number"},
        {kFloat, "1e400", 0, "is not a finite number"},
        {kVector, "NAN", 1, "is not a finite number"},
        {kSlider, "101", 0, "enter: 101 is outside 0..100 for \"Opacity (%)  \""},
        {kSlider, "-1", 0, "enter: -1 is outside 0..100"},
        {kColor, "256", 2, "enter: 256 is outside 0..255"},
    };
    // Valid values go in first, so a refused entry that cleared or replaced a field would be seen.
    // For example, "101" must leave the slider at 40 and not clamp it to 100.
    host.panels().setUser([&](PanelView &view) {
        ASSERT_TRUE(view.enter(kFloat, "0.5"));
        ASSERT_TRUE(view.enter(kVector, "2", 1));
        ASSERT_TRUE(view.enter(kSlider, "40"));
        ASSERT_TRUE(view.enter(kColor, "7", 2));
        callLog().events.clear();
        for (const Typed &t : cases) {
            EXPECT_FALSE(view.enter(t.control, t.text, t.component)) << t.text;
            EXPECT_NE(view.refusal().find(t.refusal), std::string::npos) << view.refusal();
        }
        EXPECT_EQ(view.number(kFloat), 0.5);
        EXPECT_EQ(view.numbers(kVector)[1], 2.0);
        EXPECT_EQ(view.integer(kSlider), 40);
        EXPECT_EQ(view.integers(kColor)[2], 7);
        EXPECT_TRUE(callLog().events.empty());
        // At the ends of the range, and very large but finite, still taken.
        EXPECT_TRUE(view.enter(kSlider, "100"));
        // A double reaches about 1.8e308, so 1e300 is accepted while the 1e400 in the table is not
        // finite.
        EXPECT_TRUE(view.enter(kFloat, "1e300"));
        view.ok();
    });
    EXPECT_EQ(panel.open(), 1);
}

// A user who returns without ok() or cancel() would leave open() without an answer. The host
// counts that as a cancel, answers 0 and records a user error naming the panel.
TEST_F(PanelUserTest, APanelLeftOpenIsCancelledWithAnError) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) { view.click(kCheckBox); });
    EXPECT_EQ(panel.open(), 0);
    ASSERT_EQ(host.panels().userErrors().size(), 1u);
    EXPECT_NE(host.panels().userErrors()[0].find("left panel \"Test Panel\" open"),
              std::string::npos);
    // The empty pointer removes the user. Opening the same panel again also answers 0, and its
    // error is added to the first one.
    host.panels().setUser(std::shared_ptr<hostsim::PanelUser>());
    EXPECT_EQ(panel.open(), 0);  // no user at all
    EXPECT_EQ(host.panels().userErrors().size(), 2u);
}

TEST_F(PanelUserTest, FileButtonTakesTheChosenPathBeforeItsEvent) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        EXPECT_TRUE(view.chooseFile(kFile, "/presets/wood.vlt"));
        ASSERT_EQ(callLog().events.size(), 1u);
        EXPECT_EQ(view.text(kFile), "/presets/wood.vlt");
        // Queues the answer for the next file request, so it has to come before the click that
        // raises the request.
        view.queueFileCancel();
        EXPECT_TRUE(view.click(kFile));  // cancelled: no change, no event
        EXPECT_EQ(callLog().events.size(), 1u);
        EXPECT_EQ(view.text(kFile), "/presets/wood.vlt");
        view.ok();
    });
    panel.open();
    // Both clicks opened a request, including the cancelled one, hence two titles.
    EXPECT_EQ(host.messages().fileRequestTitles(), (std::vector<std::string>{"Load", "Load"}));
}

TEST_F(PanelUserTest, FileRequestAndEnvelopeEditorAnswerFromTheUser) {
    // This service is the function itself, while the envelope service below is a record of
    // functions, so the two lookups need different casts.
    auto *fileRequest = reinterpret_cast<host::FileRequestFunction>(
        hostsim::Host::lookup(host::kFileRequestName, host::kServiceUseTransient));
    auto *envelopes = static_cast<const host::EnvelopeService *>(
        hostsim::Host::lookup(host::kEnvelopeHandlerName, host::kServiceUseTransient));
    int error = 0;
    host::EnvelopeHandle envelope = envelopes->create(&error);
    host::EnvelopeDescriptor descriptor{};
    descriptor.title = "Envelope: Texture Opacity";
    descriptor.entries[0] = {"Opacity", 0.0f, 100.0f};

    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        // Answers are queued ahead and used up in order. The file choice serves the single file
        // request, and the two envelope edits serve the first two edit() calls.
        view.queueFileChoice("/images/brick.png");
        // The function is run on the envelope during edit(), which is why the key count is 1 right
        // after that call.
        view.queueEnvelopeEdit(host::kEditAccepted, [&](host::Envelope &edited) {
            const double values[] = {40.0};
            host.envelopes().addKey(&edited, 30, values);
        });
        view.queueEnvelopeEdit(host::kEditDeleted);
        char name[host::kFileRequestLength] = "";
        char directory[host::kFileRequestLength] = "/images";
        char fullPath[host::kFileRequestLength] = "";
        EXPECT_EQ(fileRequest("Load Image", name, directory, fullPath, host::kFileRequestLength),
                  1);
        EXPECT_STREQ(fullPath, "/images/brick.png");
        EXPECT_EQ(envelopes->edit(envelope, &descriptor), host::kEditAccepted);
        EXPECT_EQ(envelope->keyCount, 1);
        EXPECT_EQ(envelopes->edit(envelope, &descriptor), host::kEditDeleted);
        EXPECT_EQ(envelopes->edit(envelope, &descriptor), host::kEditCancelled);  // none queued
        view.ok();
    });
    panel.open();
}

TEST_F(PanelUserTest, MessagesAreVisibleToTheUser) {
    TestPanel panel;
    auto *messages = static_cast<const host::MessageService *>(
        hostsim::Host::lookup(host::kMessagesName, host::kServiceUseTransient));
    host.panels().setUser([&](PanelView &view) {
        // Sent while the panel is open, and visible to the user at once without closing it.
        messages->error("File name too long", "nothing was loaded");
        ASSERT_EQ(view.messages().size(), 1u);
        EXPECT_EQ(view.messages()[0].firstLine, "File name too long");
        view.ok();
    });
    panel.open();
}

// Checks that a point leads back to the control, part or button drawn there. Control rectangles
// count from the panel's area, so its corner is added before hitTest(), while the button
// rectangles are passed as they are.
TEST_F(PanelUserTest, HitTestFindsControlsPartsAndClosingButtons) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        const hostsim::PixelRect area = view.area();
        const hostsim::PixelRect threeTab = view.parts(kTabs)[2];
        hostsim::Hit hit = view.hitTest(area.x + threeTab.x + 2, area.y + threeTab.y + 5);
        EXPECT_EQ(hit.kind, hostsim::HitKind::control);
        EXPECT_EQ(hit.control, kTabs);
        EXPECT_EQ(hit.part, 2);
        const hostsim::PixelRect label = view.rect(kSlider);
        hit = view.hitTest(area.x + label.x + 1, area.y + label.y + 5);
        EXPECT_EQ(hit.control, kSlider);
        // A part of -1 means that the control was hit outside its numbered parts, here on its
        // label.
        EXPECT_EQ(hit.part, -1);
        const hostsim::PixelRect ok = view.okButton();
        EXPECT_EQ(view.hitTest(ok.x + 3, ok.y + 3).kind, hostsim::HitKind::okButton);
        const hostsim::PixelRect cancel = view.cancelButton();
        EXPECT_EQ(view.hitTest(cancel.x + 3, cancel.y + 3).kind, hostsim::HitKind::cancelButton);
        EXPECT_EQ(view.hitTest(area.x + 400, area.y + 60).kind, hostsim::HitKind::nothing);
        // The slider's track runs from its minimum to its maximum (0..100).
        const hostsim::PixelRect track = view.parts(kSlider)[1];
        // Points left of the track give the minimum and do not run below it.
        EXPECT_EQ(view.sliderValueAt(kSlider, track.x - 5), 0);
        EXPECT_EQ(view.sliderValueAt(kSlider, track.right()), 100);
        const int middle = view.sliderValueAt(kSlider, track.x + (track.width - 6) / 2);
        // Allows a few units either way, because a pixel position cannot match every slider value
        // exactly.
        EXPECT_NEAR(middle, 50, 3);
        view.ok();
    });
    panel.open();
}

}  // namespace
