// The shader server's entry and the flags callback.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "handler/shader_callbacks.h"
#include "host/module_descriptor.h"
#include "host/shader_handler.h"
#include "module/server_entries.h"
#include "preparation/channel_plan.h"
#include "record/instance_lifecycle.h"
#include "services/module_state.h"
#include "services/panel_state.h"

// The `extern` keeps external linkage, which a const at namespace scope would otherwise lose, and
// C linkage gives the plain symbol name. The ModuleDescriptor test below therefore reads the
// object the module itself defines, not a copy.
extern "C" const host::ModuleDescriptor _mod_descrip;

namespace velluto {
namespace {

// A global lookup over a table of names; records every name asked for.
struct FakeLookup {
    // These three are static because `lookup` and `directory` are handed over as plain function
    // pointers and have no object to reach. They outlive a test, so each user must set them before
    // the first lookup.
    static inline std::map<std::string, void *> services;
    static inline std::vector<std::string> asked;
    static inline std::string imagesDirectory;

    // The name is recorded before the search, so a failed lookup shows up in `asked` too. An
    // unknown name answers null, which is how a test makes a service missing.
    static void *lookup(const char *name, int) {
        asked.emplace_back(name);
        const auto it = services.find(name);
        return it == services.end() ? nullptr : it->second;
    }
    // The pointer returned belongs to `imagesDirectory` and goes stale when that string is
    // reassigned. Any kind other than "Images" answers null.
    static const char *directory(const char *kind) {
        return std::strcmp(kind, "Images") == 0 ? imagesDirectory.c_str() : nullptr;
    }
};

class ShaderEntry : public ::testing::Test {
  protected:
    // Activation writes into the global module state, so the state is saved first and put back in
    // TearDown. `services` is assigned whole, which discards whatever an earlier test erased or
    // added.
    void SetUp() override {
        saved_ = moduleState();
        FakeLookup::asked.clear();
        FakeLookup::imagesDirectory = "/scenes/images";
        FakeLookup::services = {
            {"LW Image List", &images_},
            {"Global Render Memory", &memory_},
            {"Directory Info", reinterpret_cast<void *>(&FakeLookup::directory)},
            {"LW Item Info 2", &items_},
            {"LW Object Info", &objects_},
            {"EnvelopeHandler", &envelopes_},
        };
    }
    void TearDown() override { moduleState() = saved_; }

    int activate(int version) {
        return activateShader(version, FakeLookup::lookup, &table_, nullptr);
    }

    host::ImageListService images_{};
    host::GlobalMemoryService memory_{};
    host::ItemInfoService items_{};
    host::ObjectInfoService objects_{};
    host::EnvelopeService envelopes_{};
    // Value-initialised, so a slot the entry has not written still reads as null.
    host::ShaderHandler table_{};
    ModuleState saved_;
};

TEST_F(ShaderEntry, FillsTheCallbackTableAndKeepsTheServices) {
    // A value other than 0 beforehand makes the check for 0 below prove that activation resets the
    // channel.
    panelState().currentChannel = 4;
    ASSERT_EQ(activate(1), 0);
    const std::vector<std::string> order = {"LW Image List",  "Global Render Memory",
                                            "Directory Info", "LW Item Info 2",
                                            "LW Object Info", "EnvelopeHandler"};
    // Comparing the whole list fixes the order and also rules out a service that is asked for
    // twice.
    EXPECT_EQ(FakeLookup::asked, order);
    EXPECT_EQ(moduleState().services.imageList, &images_);
    EXPECT_EQ(moduleState().services.envelopes, &envelopes_);
    EXPECT_EQ(panelState().currentChannel, 0);
    EXPECT_STREQ(panelState().imageDirectory, "/scenes/images");
    // The table is walked as an array of pointers, so a slot added to ShaderHandler is covered
    // without touching the test. This holds only while the struct consists of pointer-sized
    // members that must all be non-null.
    for (std::size_t slot = 0; slot < sizeof table_ / sizeof(void *); ++slot) {
        EXPECT_NE(reinterpret_cast<void **>(&table_)[slot], nullptr) << "slot " << slot;
    }
}

// The version is checked before anything else: with 2 the answer is 1, no name has been asked for
// and the table is still zero.
TEST_F(ShaderEntry, OtherInterfaceVersionsAnswerOneAndLookNothingUp) {
    EXPECT_EQ(activate(2), 1);
    EXPECT_TRUE(FakeLookup::asked.empty());
    EXPECT_EQ(table_.create, nullptr);
}

TEST_F(ShaderEntry, AMissingServiceAnswersTwoAndLeavesTheTable) {
    for (const char *missing :
         {"LW Image List", "Directory Info", "LW Object Info", "EnvelopeHandler"}) {
        SCOPED_TRACE(missing);
        // The pointer is kept and put back at the end of the round, so exactly one service is
        // missing each time. The checks in between are EXPECT, not ASSERT, so the restoring line
        // is reached even after a failure.
        void *kept = FakeLookup::services[missing];
        FakeLookup::services.erase(missing);
        EXPECT_EQ(activate(1), 2);
        EXPECT_EQ(table_.create, nullptr);
        FakeLookup::services[missing] = kept;
    }
}

// 400 characters go in and 255 come out, the terminating zero being the 256th byte.
TEST_F(ShaderEntry, ALongImagesDirectoryIsCutToTheBuffer) {
    FakeLookup::imagesDirectory = std::string(400, 'd');
    ASSERT_EQ(activate(1), 0);
    EXPECT_EQ(std::strlen(panelState().imageDirectory), 255u);
}

// The three lists name the channels to set up. In `expected`, channel c stands for bit c + 1:
// channel 5 gives 1 << 6 = 64, and channels 0 to 5 together give 2 + 4 + ... + 64 = 126.
struct FlagsCase {
    const char *name;
    std::vector<int> imageChannels;
    std::vector<int> fixedChannels;
    std::vector<int> alphaOnlyChannels;
    int disabled;
    unsigned int expected;
};

TEST(ChannelFlags, OneBitPerChangedChannel) {
    const FlagsCase cases[] = {
        {"a new instance", {}, {}, {}, 0, 0},
        {"a fixed-value Transparency channel", {}, {5}, {}, 0, 64},
        {"six images", {0, 1, 2, 3, 4, 5}, {}, {}, 0, 126},
        {"disabled with images", {0, 1, 2, 3, 4, 5}, {}, {}, 1, 0},
        {"an alpha image alone", {}, {}, {2}, 0, 0},
        {"Color image and Diffuse fixed", {0}, {2}, {}, 0, 2 | 8},
    };
    // A made-up address: the cases need a handle that is not null, and nothing may dereference it.
    auto image = reinterpret_cast<host::ImageHandle>(0x10);
    for (const FlagsCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh instance, so no image or flag carries over from the case before.
        std::unique_ptr<MapperInstance, void (*)(MapperInstance *)> m(createInstance(),
                                                                      destroyInstance);
        for (int ch : c.imageChannels) m->textureImage[ch] = image;
        for (int ch : c.fixedChannels) m->ignoreImage[ch] = 1;
        for (int ch : c.alphaOnlyChannels) m->alphaImage[ch] = image;
        m->disabled = c.disabled;
        EXPECT_EQ(channelFlags(*m), c.expected);
    }
}

// A stream may carry a damaged ignoreImage; the host is told of the channel whenever the
// pass's plan shades it.
TEST(ChannelFlags, ADamagedIgnoreImageCountsWhereThePassShadesIt) {
    std::unique_ptr<MapperInstance, void (*)(MapperInstance *)> m(createInstance(),
                                                                  destroyInstance);
    // 2 is neither of the ordinary values 0 and 1, which is what makes the field damaged.
    m->ignoreImage[kSpecular] = 2;
    // `active` is read from the plan next, so the plan has to be computed first.
    prepareChannelPlans(*m);
    EXPECT_EQ(m->channelPlan[kSpecular].active, 1);
    EXPECT_EQ(channelFlags(*m), 1u << (kSpecular + 1));
}

TEST(ModuleDescriptor, WordsAndServers) {
    EXPECT_EQ(_mod_descrip.synchronisation, 0x04121994u);
    EXPECT_EQ(_mod_descrip.version, 2u);
    EXPECT_EQ(_mod_descrip.machine, 0x300u);
    EXPECT_NE(_mod_descrip.startup(), nullptr);
    const host::ServerRecord *servers = _mod_descrip.servers;
    EXPECT_STREQ(servers[0].className, "ShaderHandler");
    EXPECT_STREQ(servers[0].serverName, "Velluto");
    EXPECT_STREQ(servers[1].className, "ShaderInterface");
    EXPECT_STREQ(servers[1].serverName, "Velluto");
    // The servers end with a record whose pointers are null; a server added to the list must go
    // before it.
    EXPECT_EQ(servers[2].className, nullptr);
    EXPECT_EQ(servers[2].serverName, nullptr);
    EXPECT_EQ(servers[2].entry, nullptr);
}

}  // namespace
}  // namespace velluto

namespace velluto {
namespace {

// Each call appends two lines, so one message shows as two entries. Both arguments must be
// non-null to become strings.
struct RecordedMessages {
    static inline std::vector<std::string> lines;
    static void error(const char *first, const char *second) {
        lines.emplace_back(first);
        lines.emplace_back(second);
    }
};

// Serves as an address to register under "File Request"; it leaves its buffers alone.
int fakeFileRequest(const char *, char *, char *, char *, int) {
    return 0;
}

TEST(InterfaceEntry, AnswersByVersionAndServices) {
    // This test has no fixture, so it restores the module state itself on its last line. That
    // keeps pointers to the local services from staying there after they are gone.
    const ModuleState saved = moduleState();
    host::MessageService messages{};
    messages.error = RecordedMessages::error;
    host::PanelServices panels{};
    FakeLookup::services = {{"Info Messages", &messages},
                            {"File Request", reinterpret_cast<void *>(&fakeFileRequest)}};
    RecordedMessages::lines.clear();

    EXPECT_EQ(activateInterface(2, FakeLookup::lookup, nullptr, nullptr), 1);
    // "LWPanelServices" is missing here, which answers 2 and reports through the message service.
    // The lines are not cleared after the version 2 call, so the comparison also shows that call
    // reported nothing.
    EXPECT_EQ(activateInterface(1, FakeLookup::lookup, nullptr, nullptr), 2);
    const std::vector<std::string> expected = {"Unable to activate global LWPanelServices",
                                               "please add plugin lwpanels.p"};
    EXPECT_EQ(RecordedMessages::lines, expected);

    // Without "File Request" the answer is again 2 but silent, although "LWPanelServices" is still
    // missing as well.
    FakeLookup::services.erase("File Request");
    RecordedMessages::lines.clear();
    EXPECT_EQ(activateInterface(1, FakeLookup::lookup, nullptr, nullptr), 2);
    EXPECT_TRUE(RecordedMessages::lines.empty());

    FakeLookup::services["File Request"] = reinterpret_cast<void *>(&fakeFileRequest);
    FakeLookup::services["LWPanelServices"] = &panels;
    EXPECT_EQ(activateInterface(1, FakeLookup::lookup, nullptr, nullptr), 0);
    moduleState() = saved;
}

}  // namespace
}  // namespace velluto
