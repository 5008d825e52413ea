// The stand-in panel services seen from the plug-in's side: the record, controls, values,
// events, draw modes, placement, failure switches and the plug-in's misuse.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "hostsim/host.h"
#include "hostsim/panels/panel_font.h"
#include "test_panel.h"

namespace {

using namespace testpanel;
using hostsim::ControlState;
using hostsim::PanelView;

// Fixture for the tests below. The host is a member, so it is built before SetUp and destroyed
// after TearDown, while a TestPanel local to a test body is gone before either. The call log lives
// outside the fixture and would carry entries from one test into the next if it were not cleared
// here.
class PanelServicesTest : public testing::Test {
  protected:
    void SetUp() override { callLog().clear(); }
    // Makes each test of this fixture also check that the host recorded no interface problem. A
    // test that provokes problems on purpose has to call clearDiagnostics() before it ends, as
    // MisuseIsReportedAndRefused does.
    void TearDown() override { EXPECT_TRUE(host.panels().interfaceProblems().empty()); }

    hostsim::Host host;
};

// Compares the address with the host's own record, so a lookup that answered a copy would fail.
TEST_F(PanelServicesTest, LookupAnswersTheRecordWithEverySlot) {
    host::PanelServices *services = panelServices();
    // An assertion rather than an expectation, since the following lines read through the pointer.
    ASSERT_NE(services, nullptr);
    EXPECT_EQ(services, host.panels().record());
    EXPECT_NE(services->create, nullptr);
    EXPECT_NE(services->destroy, nullptr);
    EXPECT_NE(services->open, nullptr);
    EXPECT_NE(services->get, nullptr);
    EXPECT_NE(services->set, nullptr);
    EXPECT_NE(services->addControl, nullptr);
    ASSERT_NE(services->drawing, nullptr);
    EXPECT_EQ(services->drawing->reserved0, nullptr);
    EXPECT_NE(services->drawing->text, nullptr);
    // Comes last: from here on a lookup by this name answers null.
    host.withholdService(host::kPanelServicesName);
    EXPECT_EQ(panelServices(), nullptr);
}

// Set then get through the value record each control type holds.
struct RoundTrip {
    // Used as the index into TestPanel::controls.
    Control control;
    // Its kind serves twice: it tags the value being set and tells the later get which kind to
    // answer.
    host::ControlValue value;
};

// Assigning the whole member record writes the kind tag and the value together, so the two cannot
// disagree. The other builders below work the same way.
host::ControlValue integerValue(int v) {
    host::ControlValue value{};
    value.integer = {host::kValueInteger, v};
    return value;
}

host::ControlValue doubleValue(double v) {
    host::ControlValue value{};
    value.number = {host::kValueDouble, v};
    return value;
}

host::ControlValue integerTriple(int a, int b, int c) {
    host::ControlValue value{};
    value.integers = {host::kValueIntegerTriple, {a, b, c}};
    return value;
}

host::ControlValue doubleTriple(double a, double b, double c) {
    host::ControlValue value{};
    value.doubles = {host::kValueDoubleTriple, {a, b, c}};
    return value;
}

// Field by field: padding inside the union may hold anything.
bool sameValue(const host::ControlValue &a, const host::ControlValue &b) {
    // The kind says which union member is live, so reading a value before the kinds are known to
    // match could read the wrong one.
    if (a.kind != b.kind) return false;
    switch (a.kind) {
        case host::kValueInteger:
            return a.integer.value == b.integer.value;
        // Compared exactly, without a tolerance: a host that kept doubles as floats would change
        // 1e-3 and fail.
        case host::kValueDouble:
            return a.number.value == b.number.value;
        case host::kValueIntegerTriple:
            return std::equal(a.integers.values, a.integers.values + 3, b.integers.values);
        case host::kValueDoubleTriple:
            return std::equal(a.doubles.values, a.doubles.values + 3, b.doubles.values);
        // Kinds without a case, text among them, count as different even when both sides are
        // alike, so a table row of such a kind would fail every time. A new kind needs a case here
        // first.
        default:
            return false;
    }
}

// Sets each control from a table and reads it back. The object and file controls follow
// separately, because sameValue() has no case for what they hold.
TEST_F(PanelServicesTest, ValuesRoundTripThroughEveryValueKind) {
    TestPanel panel;
    host::ItemHandle object = host.scene().addObject("Cube");
    const RoundTrip cases[] = {
        {kTabs, integerValue(2)},
        {kToggle, integerValue(1)},
        {kCheckBox, integerValue(1)},
        {kPopup, integerValue(1)},
        {kAxis, integerValue(2)},
        {kCustom, integerValue(2)},
        {kSlider, integerValue(37)},
        {kFloat, doubleValue(0.125)},
        {kVector, doubleTriple(1.5, -2.0, 1e-3)},
        {kColor, integerTriple(12, 345, -1)},  // kept as set: the plug-in keeps the low byte
    };
    for (const RoundTrip &c : cases) {
        host::ControlHandle control = panel.controls[c.control];
        // A copy is handed to set, which takes a non-const pointer, so c.value remains the
        // untouched expectation.
        host::ControlValue in = c.value;
        control->set(control, host::kControlValue, &in);
        host::ControlValue out{};
        // The caller names the kind it wants before the get. The rest of the record is zero and
        // each table value differs from zero, so a get that wrote nothing would be noticed.
        out.kind = c.value.kind;
        control->get(control, host::kControlValue, &out);
        EXPECT_TRUE(sameValue(out, c.value)) << "control " << c.control;
    }
    setPointer(panel.controls[kObject], host::kControlValue, object);
    EXPECT_EQ(getPointer(panel.controls[kObject], host::kControlValue), object);

    char stored[] = "preset.vlt";
    host::ControlValue text{};
    text.text = {host::kValueText, stored, 6};  // only "preset" is taken
    panel.controls[kFile]->set(panel.controls[kFile], host::kControlValue, &text);
    stored[0] = 'X';  // the host keeps its own copy
    char back[32] = {};
    // The same record now points at the receiving buffer, and its length changes meaning from
    // characters offered to bytes available.
    text.text = {host::kValueText, back, sizeof back};
    panel.controls[kFile]->get(panel.controls[kFile], host::kControlValue, &text);
    EXPECT_STREQ(back, "preset");
}

// The two directions have different limits: a set stops at the text's own end although the length
// says 100, and a get stops at the size of the caller's buffer.
TEST_F(PanelServicesTest, TextValuesNeverOverrunEitherBuffer) {
    TestPanel panel;
    host::ControlHandle info = panel.controls[kInfo];
    char shortText[] = "0 / 3";
    host::ControlValue value{};
    value.text = {host::kValueText, shortText, 100};  // longer than the text: strlen counts
    info->set(info, host::kControlValue, &value);

    char small[4];
    // The filler makes sure that a zero in small[3] was written by the get and was not there by
    // chance. The four bytes end up as '0', ' ', '/' and the terminator.
    std::memset(small, '#', sizeof small);
    value.text = {host::kValueText, small, sizeof small};
    info->get(info, host::kControlValue, &value);
    EXPECT_STREQ(small, "0 /");  // length - 1 characters and the zero
}

// A set from the plug-in is clamped to 0..100, so 150 becomes 100 and -5 becomes 0. A user typing
// such a number is refused instead, as the typed value test in panel_user_test.cpp shows.
TEST_F(PanelServicesTest, SliderValuesStayInTheirRange) {
    TestPanel panel;
    setInteger(panel.controls[kSlider], host::kControlValue, 150);
    EXPECT_EQ(getInteger(panel.controls[kSlider], host::kControlValue), 100);
    setInteger(panel.controls[kSlider], host::kControlValue, -5);
    EXPECT_EQ(getInteger(panel.controls[kSlider], host::kControlValue), 0);
}

TEST_F(PanelServicesTest, CallbacksAndUserDataReadBack) {
    TestPanel panel;
    // The user data must come back as the same address, since callbacks find their context through
    // it.
    EXPECT_EQ(getPointer(panel.controls[kPopup], host::kControlUserData), &panel.userData[kPopup]);
    EXPECT_NE(getPointer(panel.controls[kPopup], host::kControlEventCallback), nullptr);
    EXPECT_NE(getPointer(panel.controls[kCanvas], host::kControlDrawCallback), nullptr);
    // The popup has no draw callback. Asking for it answers null and is no interface problem, or
    // TearDown would fail.
    EXPECT_EQ(getPointer(panel.controls[kPopup], host::kControlDrawCallback), nullptr);
}

// Sets by the plug-in must stay silent, while each user action logs one event. A handler that sets
// controls can therefore not trigger itself.
TEST_F(PanelServicesTest, EventsFollowUserActionsNeverSets) {
    TestPanel panel;
    // The function given to setUser runs inside panel.open(), while the panel is up. It captures
    // by reference, which works because open() returns before the locals go out of scope.
    host.panels().setUser([&](PanelView &view) {
        // Drops whatever was logged before this point, so the counts below start from zero.
        callLog().events.clear();
        setInteger(panel.controls[kCheckBox], host::kControlValue, 1);
        setInteger(panel.controls[kSlider], host::kControlValue, 10);
        EXPECT_TRUE(callLog().events.empty());

        // The box was set to 1 above, so this click turns it off, and the 0 read below proves that
        // the click toggled it.
        EXPECT_TRUE(view.click(kCheckBox));
        ASSERT_EQ(callLog().events.size(), 1u);
        EXPECT_EQ(callLog().events[0].control, panel.controls[kCheckBox]);
        EXPECT_EQ(callLog().events[0].userData, &panel.userData[kCheckBox]);
        // The value changed before the event came.
        EXPECT_EQ(getInteger(panel.controls[kCheckBox], host::kControlValue), 0);

        // The whole drag counts as one event: click, drag, pick and enter add up to the four
        // expected below.
        EXPECT_TRUE(view.drag(kSlider, 64));
        EXPECT_TRUE(view.pick(kPopup, "Gamma"));
        EXPECT_TRUE(view.enter(kVector, "2.5", 1));
        ASSERT_EQ(callLog().events.size(), 4u);
        EXPECT_EQ(callLog().events[3].userData, &panel.userData[kVector]);
        EXPECT_EQ(getInteger(panel.controls[kSlider], host::kControlValue), 64);
        // Picking by name stores the entry's index. "Gamma" is the third entry, hence 2.
        EXPECT_EQ(getInteger(panel.controls[kPopup], host::kControlValue), 2);
        view.ok();
    });
    // open() answers 1 when the user closes with ok() and 0 after cancel().
    EXPECT_EQ(panel.open(), 1);
}

// Follows one checkbox through hide, refresh, ghost and show, checking the reported state and,
// except while ghosted, a painted pixel.
TEST_F(PanelServicesTest, DrawModesSetTheState) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        host::ControlHandle box = panel.controls[kCheckBox];
        const hostsim::PixelRect where = view.valueRect(kCheckBox);
        // Taken before anything changes, as the reference for both the hidden and the restored
        // look. The same point inside the value field is sampled each time.
        const hostsim::Rgb shown = view.pixel(where.x + 4, where.y + 6);
        box->draw(box, host::kDrawHide);
        EXPECT_EQ(view.state(kCheckBox), ControlState::hidden);
        const hostsim::Rgb background = view.pixel(where.x + 4, where.y + 6);
        EXPECT_NE(background, shown);
        box->draw(box, host::kDrawRefresh);  // a hidden control stays hidden
        EXPECT_EQ(view.state(kCheckBox), ControlState::hidden);
        EXPECT_EQ(view.pixel(where.x + 4, where.y + 6), background);
        // Unlike refresh, ghosting does bring a hidden control back, in its ghosted form.
        box->draw(box, host::kDrawGhost);
        EXPECT_EQ(view.state(kCheckBox), ControlState::ghosted);
        box->draw(box, host::kDrawShow);
        EXPECT_EQ(view.state(kCheckBox), ControlState::shown);
        // Showing must repaint the control fully: the pixel has to return to exactly its first
        // colour, with nothing left of the ghosted look.
        EXPECT_EQ(view.pixel(where.x + 4, where.y + 6), shown);
        view.cancel();
    });
    EXPECT_EQ(panel.open(), 0);
}

// Every draw request is logged on its control, in order, whether or not it paints; value
// sets are not draw requests.
TEST_F(PanelServicesTest, DrawRequestsAreLoggedPerControl) {
    TestPanel panel;
    host.panels().setUser([&](PanelView &view) {
        // Starts the log afresh, so that requests made before this point cannot appear in the
        // exact lists compared below.
        view.forgetDrawRequests();
        host::ControlHandle box = panel.controls[kCheckBox];
        host::ControlHandle slider = panel.controls[kSlider];
        box->draw(box, host::kDrawHide);
        box->draw(box, host::kDrawRefresh);
        slider->draw(slider, host::kDrawGhost);
        box->draw(box, host::kDrawShow);
        host::ControlValue one{};
        one.integer = {host::kValueInteger, 1};
        // The value set comes after the three box requests, so if it were logged it would appear
        // as a fourth entry in the list below.
        box->set(box, host::kControlValue, &one);
        EXPECT_EQ(view.drawRequests(kCheckBox),
                  (std::vector<int>{host::kDrawHide, host::kDrawRefresh, host::kDrawShow}));
        EXPECT_EQ(view.drawRequests(kSlider), (std::vector<int>{host::kDrawGhost}));
        EXPECT_TRUE(view.drawRequests(kToggle).empty());
        // The reverse question: which controls got a given request. The refresh counts for the box
        // although it was hidden at the time.
        EXPECT_EQ(view.controlsWithRequest(host::kDrawRefresh), (std::vector<int>{kCheckBox}));
        view.forgetDrawRequests();
        EXPECT_TRUE(view.drawRequests(kCheckBox).empty());
        view.cancel();
    });
    EXPECT_EQ(panel.open(), 0);
}

// Counts how often the canvas callback runs. Opening gives 1, the refresh 2, hiding adds none and
// showing gives 3.
TEST_F(PanelServicesTest, CanvasesDrawOnOpenShowAndRefresh) {
    TestPanel panel;
    host::ControlHandle canvas = panel.controls[kCanvas];
    canvas->draw(canvas, host::kDrawRefresh);  // not open: nothing is drawn
    EXPECT_TRUE(callLog().canvasDraws.empty());
    host.panels().setUser([&](PanelView &view) {
        // The panel and its canvas have already been drawn once when the user gets control.
        EXPECT_EQ(callLog().canvasDraws.size(), 1u);
        EXPECT_EQ(callLog().panelDraws, 1);
        canvas->draw(canvas, host::kDrawRefresh);
        canvas->draw(canvas, host::kDrawHide);
        canvas->draw(canvas, host::kDrawShow);
        EXPECT_EQ(callLog().canvasDraws.size(), 3u);
        // The host's own counter has to agree with what the callback logged.
        EXPECT_EQ(view.control(kCanvas).drawCallbackRuns, 3);
        view.ok();
    });
    panel.open();
}

TEST_F(PanelServicesTest, LabelWidthsArePangoWidthsAndStarsLineUpFields) {
    TestPanel panel;
    // The trailing spaces are part of the label and add to its width, which the next line
    // confirms. Trimming labels would shift every field placed by label width.
    EXPECT_EQ(panel.labelWidth(kSlider), hostsim::textWidth("Opacity (%)  "));
    EXPECT_GT(hostsim::textWidth("Opacity (%)  "), hostsim::textWidth("Opacity (%)"));
    EXPECT_EQ(panel.labelWidth(kPress), 0);  // a button's label is on its face
    EXPECT_EQ(panel.labelWidth(kTabs), 0);
    // The drawing service must measure like the label does, because a plug-in may use either to
    // line up its fields.
    EXPECT_EQ(panelServices()->drawing->textWidth(panel.panel, "Opacity (%)  "),
              panel.labelWidth(kSlider));
    host.panels().setUser([&](PanelView &view) {
        // Starred placement: the value fields begin at the x the plug-in meant.
        EXPECT_EQ(view.valueRect(kSlider).x, 110);
        EXPECT_EQ(view.valueRect(kVector).x, 110);
        EXPECT_EQ(view.valueRect(kColor).x, 110);
        EXPECT_EQ(view.valueRect(kPopup).x, 290);
        EXPECT_EQ(view.valueRect(kFloat).x, 290);
        EXPECT_EQ(view.rect(kCheckBox).x, 10);
        // The canvas origin is read through the service and then through the view; both must name
        // the same point.
        EXPECT_EQ(getInteger(panel.controls[kCanvas], host::kControlOriginX), 11);
        EXPECT_EQ(getInteger(panel.controls[kCanvas], host::kControlOriginY), 153);
        EXPECT_EQ(view.originX(kCanvas), 11);
        EXPECT_EQ(view.originY(kCanvas), 153);
        view.ok();
    });
    panel.open();
}

// Controls that are never given a position are stacked by the host, with their value fields
// starting at one common x.
TEST_F(PanelServicesTest, UnplacedControlsFormAColumnAndThePanelFitsThem) {
    host::PanelServices *services = panelServices();
    host::PanelHandle panel = services->create(" Edit Key Color", services);
    host::ControlDescriptor rgb{};
    rgb.kind = host::kDescribeIntegerTriple;
    // The widths differ on purpose: "Key #10" is the longest, so the fields line up only if the
    // widest label sets the column for all three.
    const char *labels[] = {"   Key #0   ", "   Key #10   ", "   Key #2   "};
    for (const char *label : labels) services->addControl(panel, "MiniRGBControl", &rgb, label);
    int width = 0;
    int height = 0;
    // Read before the panel opens, so the size must already account for the added controls. The
    // view's width is later compared with this value.
    services->get(panel, host::kPanelWidth, &width);
    services->get(panel, host::kPanelHeight, &height);
    host.panels().setUser([&](PanelView &view) {
        EXPECT_EQ(view.valueRect(0).x, view.valueRect(1).x);
        EXPECT_EQ(view.valueRect(1).x, view.valueRect(2).x);
        // For whole pixels, bottom < y + 1 means bottom <= y: rows may touch but not overlap.
        EXPECT_LT(view.rect(0).bottom(), view.rect(1).y + 1);
        EXPECT_LT(view.rect(1).bottom(), view.rect(2).y + 1);
        EXPECT_GE(width, view.rect(1).right());
        EXPECT_GE(height, view.rect(2).bottom());
        EXPECT_EQ(view.width(), width);
        view.ok();
    });
    EXPECT_EQ(services->open(panel, host::kPanelOpenModal), 1);
    services->destroy(panel);
}

TEST_F(PanelServicesTest, PanelCreationFailsWhenSwitched) {
    // The argument is the number of creations that still succeed. With 1 the first panel is made,
    // and the second and third fail until allowPanelCreation() is called.
    host.panels().failPanelCreation(1);
    host::PanelServices *services = panelServices();
    host::PanelHandle first = services->create("first", services);
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(services->create("second", services), nullptr);
    EXPECT_EQ(services->create("third", services), nullptr);
    host.panels().allowPanelCreation();
    host::PanelHandle fourth = services->create("fourth", services);
    EXPECT_NE(fourth, nullptr);
    services->destroy(first);
    services->destroy(fourth);
    // Only two of the four calls made a panel, and both are destroyed, so a failed creation that
    // still registered something would show up here.
    EXPECT_EQ(host.panels().livePanels(), 0u);
}

TEST_F(PanelServicesTest, EnvelopeCreationFailsWhenSwitched) {
    const host::EnvelopeService *envelopes = host.envelopes().record();
    int error = 0;
    // Takes no count, unlike the panel switch: the very next creation fails.
    host.envelopes().failCreation();
    EXPECT_EQ(envelopes->create(&error), nullptr);
    host.envelopes().allowCreation();
    EXPECT_NE(envelopes->create(&error), nullptr);
}

// Each wrong call must be refused with a null, a zero or an unchanged value, and must also be
// reported. The calls are two descriptors of the wrong kind, a missing descriptor, a value of the
// wrong kind and an open after destroy, which makes the five problems counted at the end.
TEST_F(PanelServicesTest, MisuseIsReportedAndRefused) {
    host::PanelServices *services = panelServices();
    host::PanelHandle panel = services->create("misuse", services);
    host::ControlDescriptor boolean{};
    boolean.kind = host::kDescribeBoolean;
    EXPECT_EQ(services->addControl(panel, "SliderControl", &boolean, "x"), nullptr);
    EXPECT_EQ(services->addControl(panel, "FloatControl", &boolean, "x"), nullptr);
    EXPECT_EQ(services->addControl(panel, "BoolControl", nullptr, "x"), nullptr);
    // A correct call on the same panel still works after three refused ones.
    host::ControlHandle box = services->addControl(panel, "BoolControl", &boolean, "x");
    ASSERT_NE(box, nullptr);
    host::ControlValue wrongKind{};
    wrongKind.number = {host::kValueDouble, 1.0};
    box->set(box, host::kControlValue, &wrongKind);
    // The refused set left the box at 0 instead of converting 1.0 to 1.
    EXPECT_EQ(getInteger(box, host::kControlValue), 0);
    services->destroy(panel);
    EXPECT_EQ(services->open(panel, host::kPanelOpenModal), 0);  // a stale handle
    EXPECT_EQ(host.panels().interfaceProblems().size(), 5u);
    // Without this the fixture's TearDown would fail on the five problems that were wanted here.
    host.panels().clearDiagnostics();
}

TEST_F(PanelServicesTest, ItemListsOfferNoneThenTheirItems) {
    host::ItemHandle cube = host.scene().addObject("Cube");
    host::ItemHandle ball = host.scene().addObject("Ball");
    host::PanelServices *services = panelServices();
    host::PanelHandle panel = services->create("items", services);
    host::ControlDescriptor scene{};
    // With no list and a count of 0 the control offers the scene's objects. The copy made below
    // differs only in its list and count, and then offers just what the list holds.
    scene.item = {
        host::kDescribeItem, hostsim::Host::globalLookup(), host::kItemTypeObject, nullptr, 0, 120};
    // Declared in the test body, so the array outlives the panel that is given its address.
    void *given[] = {ball};
    host::ControlDescriptor listed = scene;
    listed.item.list = given;
    listed.item.count = 1;
    services->addControl(panel, "LWListControl", &scene, "Scene  ");
    host::ControlHandle fromList = services->addControl(panel, "LWListControl", &listed, "List  ");
    host.panels().setUser([&](PanelView &view) {
        // Controls are addressed by the order they were added: 0 is the scene list and 1 the given
        // list. The "(none)" entry comes first in both and shifts the items by one.
        EXPECT_EQ(view.items(0), (std::vector<std::string>{"(none)", "Cube", "Ball"}));
        EXPECT_EQ(view.items(1), (std::vector<std::string>{"(none)", "Ball"}));
        EXPECT_EQ(view.shownText(1), "(none)");
        EXPECT_TRUE(view.pick(0, "Cube"));
        EXPECT_EQ(view.item(0), cube);
        // Index 1 is the first real item, here Ball; index 0 is "(none)" and reads back as a null
        // pointer.
        EXPECT_TRUE(view.pick(1, 1));
        EXPECT_EQ(getPointer(fromList, host::kControlValue), ball);
        EXPECT_TRUE(view.pick(1, 0));
        EXPECT_EQ(getPointer(fromList, host::kControlValue), nullptr);
        view.ok();
    });
    services->open(panel, host::kPanelOpenModal);
    services->destroy(panel);
}

// Absurd sizes are limited rather than refused: the panel still opens, and TearDown confirms that
// no interface problem was recorded.
TEST_F(PanelServicesTest, WildSizesAndPlacesStayWithinAScreen) {
    host::PanelServices *services = panelServices();
    host::PanelHandle panel = services->create("wild", services);
    host::ControlDescriptor text{};
    // Still fits a 32-bit int, whose largest value is 2147483647, but multiplying it by a
    // character width or adding it to the equally large x below would not.
    text.text = {host::kDescribeText, 2000000000};  // characters
    host::ControlHandle info = services->addControl(panel, "InfoControl", &text, "Info");
    setInteger(info, host::kControlX, 2000000000);
    int huge = 1 << 30;
    services->set(panel, host::kPanelHeight, &huge);
    host.panels().setUser([&](PanelView &view) {
        EXPECT_LE(view.width(), 4096);
        EXPECT_LE(view.height(), 4096);
        // A sum that wrapped round would put the right edge left of the start.
        EXPECT_GT(view.rect(0).right(), view.rect(0).x);  // no overflow
        view.ok();
    });
    EXPECT_EQ(services->open(panel, host::kPanelOpenModal), 1);
    services->destroy(panel);
}

}  // namespace
