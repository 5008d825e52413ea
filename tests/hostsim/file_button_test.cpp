// A file button's requester starts from what the button shows: the pattern the plug-in set
// ("*.vlt"), or the file chosen last, so a chooser can offer the right folder and filter.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "hostsim/host.h"
#include "test_panel.h"

namespace {

using namespace testpanel;
using hostsim::PanelView;

void setText(host::ControlHandle control, const char *text) {
    host::ControlValue value{};
    value.kind = host::kValueText;
    value.text.text = const_cast<char *>(text);
    value.text.length = static_cast<int>(std::strlen(text));
    control->set(control, host::kControlValue, &value);
}

TEST(FileButton, RequesterStartsFromTheButtonsText) {
    hostsim::Host host;
    TestPanel panel;
    std::vector<std::string> names;
    host.messages().setFileChooser([&](const std::string &, const std::string &name,
                                       const std::string &) -> std::optional<std::string> {
        names.push_back(name);
        return names.size() == 1 ? std::optional<std::string>("/presets/oak.vlt") : std::nullopt;
    });
    setText(panel.controls[kFile], "*.vlt");
    host.panels().setUser([&](PanelView &view) {
        EXPECT_TRUE(view.click(kFile));
        EXPECT_TRUE(view.click(kFile));
        view.ok();
    });
    panel.open();
    EXPECT_EQ(names, (std::vector<std::string>{"*.vlt", "/presets/oak.vlt"}));
}

}  // namespace
