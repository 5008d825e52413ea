// A settings panel under test on the stand-in host's own panel services: a user drives it
// through PanelView as a person would, and no fake of the panel contract is involved.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "instance_ptr.h"
#include "module/server_entries.h"
#include "panel/settings_panel.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

class StandInPanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleState();
        savedPanel_ = panelState();
        host::ShaderHandler table{};
        ASSERT_EQ(activateShader(1, hostsim::Host::lookup, &table, nullptr), 0);
        moduleState().services.panels = static_cast<host::PanelServices *>(
            hostsim::Host::lookup(host::kPanelServicesName, host::kServiceUseTransient));
        moduleState().services.messages = static_cast<const host::MessageService *>(
            hostsim::Host::lookup(host::kMessagesName, host::kServiceUseTransient));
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
    }

    // Opens the settings panel on the instance; `user` acts and closes it.
    void open(std::function<void(hostsim::PanelView &)> user) {
        host_.panels().setUser(std::move(user));
        runMainPanel(hostsim::Host::lookup, *instance_);
    }

    hostsim::Host host_;
    InstancePtr instance_;
    ModuleState saved_;
    PanelState savedPanel_;
};

// The same fixture for tables of cases.
template <class Case>
class StandInPanelCases : public StandInPanelTest, public ::testing::WithParamInterface<Case> {};

}  // namespace velluto
