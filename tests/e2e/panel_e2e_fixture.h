// The settings panel under the stand-in host, as the host sees it: velluto.p loaded, one
// instance made through the shader callbacks, the interface server opened on it with a
// scripted user, the instance read back through the save stream, and pictures compared with
// golden snapshots within a tolerance.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "handler/stored_settings.h"
#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "hostsim/io_streams.h"
#include "hostsim/module_loader.h"
#include "module/server_entries.h"
#include "persistence/object_stream.h"
#include "record/instance_lifecycle.h"
#include "snapshot_match.h"

class PanelE2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(loader_.load(VELLUTO_MODULE_PATH)) << loader_.error();
        ASSERT_EQ(loader_.activate("ShaderHandler", "Velluto", &table_), 0);
        // The library's own reader and writer need the host's services too.
        host::ShaderHandler scratch{};
        ASSERT_EQ(velluto::activateShader(1, hostsim::Host::lookup, &scratch, nullptr), 0);
        instance_ = table_.create(nullptr);
        ASSERT_NE(instance_, nullptr);
    }
    void TearDown() override {
        if (instance_ != nullptr) table_.destroy(instance_);
        EXPECT_TRUE(host_.panels().interfaceProblems().empty())
            << host_.panels().interfaceProblems().front();
        EXPECT_TRUE(host_.panels().userErrors().empty()) << host_.panels().userErrors().front();
    }

    // Loads the instance from an object stream of `settings`, as the host loads an object.
    void loadSettings(velluto::MapperInstance &settings) {
        hostsim::MemoryWriter writer;
        const host::SaveState state = writer.saveState();
        velluto::saveInstance(settings, state);
        hostsim::MemoryReader reader(writer.bytes());
        const host::LoadState load = reader.loadState();
        ASSERT_EQ(table_.load(instance_, &load), nullptr);
    }
    std::vector<char> saved() {
        hostsim::MemoryWriter writer;
        const host::SaveState state = writer.saveState();
        EXPECT_EQ(table_.save(instance_, &state), nullptr);
        return writer.bytes();
    }
    // The instance as its save stream tells it.
    velluto::MapperInstance *readBack() {
        velluto::MapperInstance *m = velluto::createInstance();
        hostsim::MemoryReader reader(saved());
        const host::LoadState load = reader.loadState();
        velluto::loadInstance(*m, load);
        return m;
    }
    // Opens the settings panel; `user` answers it and every sub-panel its actions open.
    int openPanel(std::function<void(hostsim::PanelView &)> user) {
        host_.panels().setUser(std::move(user));
        return *loader_.activate("ShaderInterface", "Velluto", instance_);
    }
    static int control(hostsim::PanelView &view, const std::string &label, int occurrence = 0) {
        const std::optional<int> found = view.find(label, occurrence);
        EXPECT_TRUE(found.has_value()) << label;
        return found.value_or(0);
    }
    // Where a canvas draws: its drawing origin as the control reports it.
    static std::pair<int, int> canvasOrigin(hostsim::PanelView &view, int canvas) {
        const host::ControlHandle handle = view.controlHandle(canvas);
        host::ControlValue x{}, y{};
        x.kind = y.kind = host::kValueInteger;
        handle->get(handle, host::kControlOriginX, &x);
        handle->get(handle, host::kControlOriginY, &y);
        return {x.integer.value, y.integer.value};
    }
    void expectMatchesGolden(hostsim::PanelView &view, const std::filesystem::path &golden) {
        testsupport::expectSnapshotMatches(view, golden);
    }

    hostsim::Host host_;
    hostsim::ModuleLoader loader_;
    host::ShaderHandler table_{};
    host::InstanceHandle instance_ = nullptr;
};
