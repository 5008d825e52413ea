// The settings panel finds each channel's reference object by its stored name when it opens:
// the first object whose name is exactly the stored one, byte for byte, case included.
#include <gtest/gtest.h>

#include <cstring>

#include "panel/control_ids.h"
#include "stand_in_panel_fixture.h"

namespace velluto {
namespace {

class PanelReferenceNames : public StandInPanelTest {};

TEST_F(PanelReferenceNames, TheFirstObjectOfExactlyTheStoredName) {
    host_.scene().addObject("ball");
    host_.scene().addObject("BALL");
    host_.scene().addObject("Ball ");
    const host::ItemHandle ball = host_.scene().addObject("Ball");
    host_.scene().addObject("Ball");  // a later object of the same name is not chosen
    const struct {
        const char *name;
        host::ItemHandle expected;
    } cases[] = {{"Ball", ball}, {"bALL", nullptr}, {"Bal", nullptr}, {"Ball  ", nullptr}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::strcpy(instance_->referenceObjectName[kDiffuse], c.name);
        instance_->referenceObject[kDiffuse] = nullptr;
        open([&](hostsim::PanelView &view) {
            view.pick(kTabRow, kDiffuse);
            EXPECT_EQ(view.item(kReferenceObjectList), c.expected);
            view.cancel();
        });
    }
}

}  // namespace
}  // namespace velluto
