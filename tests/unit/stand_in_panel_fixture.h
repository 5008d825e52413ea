// A settings panel under test on the stand-in host's own panel services: users drive it, and
// the sub-panels it opens, through PanelView as a person would; no fake of the panel contract
// is involved.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "instance_ptr.h"
#include "module/server_entries.h"
#include "panel/settings_panel.h"
#include "services/module_state.h"
#include "services/panel_state.h"
#include "stand_in_panels.h"

namespace velluto {

using hostsim::PanelView;
using testsupport::Rgb;

class StandInPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleState();
        savedPanel_ = panelState();
        host::ShaderHandler table{};
        ASSERT_EQ(activateShader(1, hostsim::Host::lookup, &table, nullptr), 0);
        // The interface's own activation, without an instance: no panel opens.
        ASSERT_EQ(activateInterface(1, hostsim::Host::lookup, nullptr, nullptr), 0);
        host_.panels().setUser(users_);
        instance_ = makeInstance();
        ASSERT_NE(instance_, nullptr);
    }
    void TearDown() override {
        instance_.reset();
        moduleState() = saved_;
        panelState() = savedPanel_;
        EXPECT_TRUE(host_.panels().interfaceProblems().empty())
            << host_.panels().interfaceProblems().front();
        EXPECT_TRUE(host_.panels().userErrors().empty()) << host_.panels().userErrors().front();
        EXPECT_EQ(users_->unanswered(), 0) << "a panel opened with no user to answer it";
        EXPECT_EQ(users_->waiting(), 0u) << "a user waited for a panel that never opened";
    }

    // The next panel to open (the settings panel, or a sub-panel a handler opens) gets `user`,
    // who acts and closes it.
    void queueUser(std::function<void(PanelView &)> user) { users_->add(std::move(user)); }
    // Opens the settings panel on the instance; the queued users answer it and its sub-panels.
    void open() { runMainPanel(hostsim::Host::lookup, *instance_); }
    void open(std::function<void(PanelView &)> user) {
        queueUser(std::move(user));
        open();
    }

    std::vector<unsigned char> bytes() const {
        std::vector<unsigned char> b(sizeof(MapperInstance));
        std::memcpy(b.data(), instance_.get(), sizeof(MapperInstance));
        return b;
    }

    // A grey image whose pixel (x, y) has red x, green y and blue x + y (of 255).
    host::ImageHandle addGradient(const char *name, int width, int height) {
        std::vector<float> rgb;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                rgb.push_back(static_cast<float>(x) / 255.0f);
                rgb.push_back(static_cast<float>(y) / 255.0f);
                rgb.push_back(static_cast<float>(x + y) / 255.0f);
            }
        }
        return host_.images.add(name, std::string("/images/") + name + ".png", width, height,
                                rgb.data());
    }

    hostsim::Host host_;
    std::shared_ptr<testsupport::QueuedUsers> users_ = std::make_shared<testsupport::QueuedUsers>();
    InstancePtr instance_;
    ModuleState saved_;
    PanelState savedPanel_;
};

// The same fixture for tables of cases.
template <class Case>
class StandInPanelCases : public StandInPanelTest, public ::testing::WithParamInterface<Case> {};

}  // namespace velluto
