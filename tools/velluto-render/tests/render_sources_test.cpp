// Instances from a preset file and from an instance stream file: both reach the module and
// shade their objects.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <OpenImageIO/imageio.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "handler/stored_settings.h"
#include "host/module_descriptor.h"
#include "host/shader_handler.h"
#include "hostsim/host.h"
#include "hostsim/io_streams.h"
#include "module/server_entries.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "plugin_host.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Writes a record whose Color channel shows one key colour as a preset and as a stream.
void writeSources(const fs::path &preset, const fs::path &stream, const unsigned char rgb[3]) {
    hostsim::Host host;
    host::ShaderHandler table{};
    ASSERT_EQ(velluto::activateShader(host::kServerInterfaceVersion, &hostsim::Host::lookup, &table,
                                      nullptr),
              host::kServerOk);
    velluto::MapperInstance *record = velluto::createInstance();
    ASSERT_NE(record, nullptr);
    record->ignoreImage[velluto::kColor] = 1;
    for (int i = 0; i < 3; ++i) record->keyColors[0][i] = rgb[i];
    EXPECT_EQ(velluto::savePresetFile(*record, preset.string().c_str()), "");
    hostsim::FileWriter writer(stream.string());
    ASSERT_TRUE(writer.isOpen()) << writer.error();
    const host::SaveState state = writer.saveState();
    velluto::saveInstance(*record, state);
    EXPECT_TRUE(writer.close()) << writer.error();
    velluto::destroyInstance(record);
}

// The tool shades through the module it loads; the plug-in's library it links for the
// record's format is never started, so there is one module state and one image table.
TEST(RenderSources, TheToolStartsOnlyTheLoadedModule) {
    velluto::moduleState().services = {};
    render::PluginHost plugin;
    std::string error;
    ASSERT_TRUE(plugin.start(VELLUTO_MODULE_PATH, error)) << error;
    EXPECT_NE(plugin.handler().evaluate, nullptr);
    EXPECT_EQ(velluto::moduleState().services.imageList, nullptr);
    EXPECT_EQ(velluto::moduleState().services.envelopes, nullptr);
    EXPECT_EQ(plugin.reactivate(&hostsim::Host::lookup), host::kServerOk);
    EXPECT_EQ(velluto::moduleState().services.imageList, nullptr);
}

TEST(RenderSources, PresetAndStreamFilesDriveTheirInstances) {
    const testsupport::TempFolder temp;
    const fs::path &folder = temp.path();
    const unsigned char key[3] = {0, 128, 255};
    writeSources(folder / "blue.vlt", folder / "blue.vls", key);

    // Two spheres that show their Color channel alone: left from the preset, right from the
    // stream.
    std::ofstream(folder / "scene.json") << R"js({
      "image": {"width": 16, "height": 8, "samples": 1},
      "camera": {"position": [0, 0, -6], "fov": 60},
      "environment": {"zenith": [0, 0, 0], "horizon": [0, 0, 0], "nadir": [0, 0, 0],
                      "ambient": [0, 0, 0]},
      "objects": [
        {"name": "Left", "shape": "sphere", "position": [-1.6, 0, 0],
         "surface": {"luminosity": 1, "diffuse": 0}, "velluto": [{"preset": "blue.vlt"}]},
        {"name": "Right", "shape": "sphere", "position": [1.6, 0, 0],
         "surface": {"luminosity": 1, "diffuse": 0}, "velluto": [{"stream": "blue.vls"}]}]
    })js";
    const fs::path out = folder / "sources.exr";
    const std::string command = std::string("'") + VELLUTO_RENDER_EXECUTABLE + "' --module '" +
                                VELLUTO_MODULE_PATH + "' '" + (folder / "scene.json").string() +
                                "' -o '" + out.string() + "' > /dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0);

    auto in = OIIO::ImageInput::open(out.string());
    ASSERT_TRUE(in);
    std::vector<float> pixels(16 * 8 * 4);
    ASSERT_TRUE(in->read_image(0, 0, 0, 4, OIIO::TypeDesc::FLOAT, pixels.data()));
    for (int x : {4, 11}) {  // the centres of the two spheres
        const float *p = &pixels[(4 * 16 + x) * 4];
        EXPECT_NEAR(p[0], 0.0f, 1e-3) << "x " << x;
        EXPECT_NEAR(p[1], 128.0f / 255.0f, 1e-3) << "x " << x;
        EXPECT_NEAR(p[2], 1.0f, 1e-3) << "x " << x;
    }
}

}  // namespace
