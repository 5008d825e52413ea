// A settings panel under test: the stand-in host's services, the fake panel services, and an
// instance to edit. open() runs the panel with the queued users and answers what it did.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "fake_panel_services.h"
#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "instance_ptr.h"
#include "module/server_entries.h"
#include "panel/settings_panel.h"
#include "services/module_state.h"
#include "services/panel_state.h"

namespace velluto {

class PanelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = moduleState();
        savedPanel_ = panelState();
        host::ShaderHandler table{};
        ASSERT_EQ(activateShader(1, hostsim::Host::lookup, &table, nullptr), 0);
        HostServices &s = moduleState().services;
        s.messages = host_.messages().record();
        s.fileRequest = hostsim::Messages::fileRequestFunction();
        s.panels = panels_.services();
        instance_ = makeInstance();
        ASSERT_NE(instance_, nullptr);
    }
    void TearDown() override {
        instance_.reset();
        moduleState() = saved_;
        panelState() = savedPanel_;
    }

    // Opens the panel on the instance; the queued users act on it.
    void open() { runMainPanel(hostsim::Host::lookup, *instance_); }
    // Queues a user for the next panel that opens; `ok` closes it with OK.
    void user(std::function<void(fake::Panel &)> act, bool ok = true) {
        panels_.queueUser([act, ok](fake::Panel &p) {
            act(p);
            return ok ? 1 : 0;
        });
    }
    fake::Panel &mainPanel() { return *panels_.panels().front(); }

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
    fake::Panels panels_;
    InstancePtr instance_;
    ModuleState saved_;
    PanelState savedPanel_;
};

}  // namespace velluto
