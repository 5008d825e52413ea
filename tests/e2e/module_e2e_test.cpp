// The stand-in host loads velluto.p and drives instances through the callback table alone:
// create, load from an object stream, init, newTime, evaluate, cleanup, save, copy, destroy.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "handler/stored_settings.h"
#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "hostsim/io_streams.h"
#include "hostsim/module_loader.h"
#include "module/server_entries.h"
#include "persistence/object_stream.h"
#include "record/instance_lifecycle.h"

namespace {

constexpr const char *kStripes = "/virtual/stripes.png";

class LoadedModule : public ::testing::Test {
  protected:
    void SetUp() override {
        // A 4 x 1 image of four greys: 0.2, 0.4, 0.6, 0.8 from left to right.
        const float pixels[] = {0.2f, 0.2f, 0.2f, 0.4f, 0.4f, 0.4f,
                                0.6f, 0.6f, 0.6f, 0.8f, 0.8f, 0.8f};
        stripes_ = host_.images.add("stripes", kStripes, 4, 1, pixels);
        ASSERT_NE(stripes_, nullptr);
        ASSERT_TRUE(loader_.load(VELLUTO_MODULE_PATH)) << loader_.error();
        ASSERT_EQ(loader_.activate("ShaderHandler", "Velluto", &table_), 0);
        // The settings writer of the plug-in's library needs the host's services too.
        host::ShaderHandler scratch{};
        ASSERT_EQ(velluto::activateShader(1, hostsim::Host::lookup, &scratch, nullptr), 0);
    }

    // An object stream of settings made with the library's writer.
    std::vector<char> settingsStream() {
        velluto::MapperInstance *m = velluto::createInstance();
        // Saving stores the file name of the image the channel holds.
        m->textureImage[velluto::kColor] = stripes_;
        m->compositeMode[velluto::kColor] = static_cast<int>(velluto::CompositeMode::Multiply);
        m->pixelBlending[velluto::kColor] = 0;  // nearest pixel
        m->antialiasing[velluto::kColor] = 0;
        m->ignoreImage[velluto::kSpecular] = 1;
        m->fixedValue[velluto::kSpecular] = 40;
        m->textureOpacity[velluto::kSpecular] = 50;
        hostsim::MemoryWriter writer;
        const host::SaveState state = writer.saveState();
        velluto::saveInstance(*m, state);
        velluto::destroyInstance(m);
        return writer.bytes();
    }

    host::ShadingRecord sampleAt(double x, double y) {
        host::ShadingRecord record{};
        record.screenX = 50;
        record.screenY = 40;
        record.objectPosition[0] = x;
        record.objectPosition[1] = y;
        record.viewCosine = 1.0;
        record.spotSize = 0.001;
        for (double &c : record.color) c = 0.5;
        record.specular = 0.8;
        return record;
    }

    hostsim::Host host_;
    host::ImageHandle stripes_ = nullptr;
    hostsim::ModuleLoader loader_;
    host::ShaderHandler table_{};
};

TEST_F(LoadedModule, ShadesASampleAsComputedByHand) {
    host::InstanceHandle instance = table_.create(nullptr);
    ASSERT_NE(instance, nullptr);
    hostsim::MemoryReader reader(settingsStream());
    const host::LoadState load = reader.loadState();
    EXPECT_EQ(table_.load(instance, &load), nullptr);
    EXPECT_EQ(reader.remaining(), 0u);
    EXPECT_EQ(table_.flags(instance), (1u << 1) | (1u << 4));  // Color and Specular

    EXPECT_EQ(table_.init(instance), nullptr);
    EXPECT_EQ(table_.newTime(instance, 1, 1 / 30.0), nullptr);

    // Planar Z, size 1: x = 0.1 gives u = 0.6, the third pixel (0.6). Multiply over 0.5.
    host::ShadingRecord record = sampleAt(0.1, 0.0);
    table_.evaluate(instance, &record);
    for (double c : record.color) EXPECT_NEAR(c, 0.3, 1e-6);
    // Fixed 40 % at half opacity over 0.8.
    EXPECT_DOUBLE_EQ(record.specular, 0.6);

    host::ShadingRecord left = sampleAt(-0.4, 0.0);  // u = 0.1: the first pixel
    table_.evaluate(instance, &left);
    EXPECT_NEAR(left.color[0], 0.1, 1e-6);
    table_.cleanup(instance);

    // A copy shades alike; destroying the original leaves the copy whole.
    host::InstanceHandle copy = table_.create(nullptr);
    EXPECT_EQ(table_.copy(instance, copy), nullptr);
    table_.destroy(instance);
    host::ShadingRecord again = sampleAt(0.1, 0.0);
    table_.evaluate(copy, &again);
    EXPECT_NEAR(again.color[1], 0.3, 1e-6);

    hostsim::MemoryWriter saved;
    const host::SaveState save = saved.saveState();
    EXPECT_EQ(table_.save(copy, &save), nullptr);
    EXPECT_EQ(saved.bytes().size(), 5388u + 108u);
    // The stored image name is the file name the image list reports.
    EXPECT_STREQ(saved.bytes().data() + 892, kStripes);
    table_.destroy(copy);
}

TEST_F(LoadedModule, OtherModesMoveNoBytes) {
    host::InstanceHandle instance = table_.create(nullptr);
    hostsim::MemoryWriter writer;
    const host::SaveState save = writer.saveState(1);
    EXPECT_EQ(table_.save(instance, &save), nullptr);
    EXPECT_TRUE(writer.bytes().empty());
    table_.destroy(instance);
}

TEST_F(LoadedModule, ServersAndMissingServices) {
    const auto servers = loader_.servers();
    ASSERT_EQ(servers.size(), 2u);
    EXPECT_EQ(servers[0].className, "ShaderHandler");
    EXPECT_EQ(servers[1].className, "ShaderInterface");
    host::ShaderHandler table{};
    EXPECT_EQ(loader_.activate("ShaderHandler", "Velluto", &table, 2), 1);
    host_.withholdService("EnvelopeHandler");
    EXPECT_EQ(loader_.activate("ShaderHandler", "Velluto", &table), 2);
    EXPECT_EQ(table.create, nullptr);
}

}  // namespace
