// The module loader's errors: each names the file and what was wrong with it.
#include <gtest/gtest.h>

#include "temp_folder.h"

#include <filesystem>
#include <fstream>
#include <string>

#include "hostsim/module_loader.h"

namespace {

// Gives the loader files and descriptors it must refuse and checks that the message names the
// culprit. In the load tests load() returns false, isLoaded() stays false and error() contains the
// path. The descriptor cases need no file: hand-built records go straight to descriptorProblem(),
// where an empty string means that nothing is wrong. Messages are matched by substring, so the
// wording around the expected part may change freely.
bool mentions(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

TEST(ModuleLoader, AMissingFileIsNamed) {
    const std::string path = "/nonexistent-directory/velluto.p";
    hostsim::ModuleLoader loader;
    EXPECT_FALSE(loader.load(path));
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(mentions(loader.error(), path)) << loader.error();
    EXPECT_TRUE(loader.servers().empty());
}

TEST(ModuleLoader, AFileThatIsNotAModuleIsNamed) {
    const testsupport::TempFolder folder;
    const std::filesystem::path path = folder.file("not_a_module.p");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // loader opens the file.
    std::ofstream(path) << "this is a text file, not a plug-in module\n";
    hostsim::ModuleLoader loader;
    EXPECT_FALSE(loader.load(path.string()));
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(mentions(loader.error(), path.string())) << loader.error();
}

TEST(ModuleLoader, ALibraryWithoutTheDescriptorIsRefused) {
    // The C library's mathematics is a shared object that exports no module descriptor.
    hostsim::ModuleLoader loader;
    // The name has no slash, so the dynamic linker finds the library on its own search path.
    // Loading gets as far as the missing symbol, which the message must name as well.
    EXPECT_FALSE(loader.load("libm.so.6"));
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(mentions(loader.error(), "libm.so.6")) << loader.error();
    EXPECT_TRUE(mentions(loader.error(), "_mod_descrip")) << loader.error();
}

// The variable is static so that the returned address stays valid after the call.
void *startsUp() {
    static int started = 4;
    return &started;
}

struct DescriptorCase {
    const char *what;
    host::ModuleDescriptor descriptor;
    const char *expectedProblem;  // part of the message; null: none
};

// Each bad row differs from the good one in a single field, so a message can only be about that
// field.
const DescriptorCase kDescriptorCases[] = {
    {"good", {0x04121994, 2, 0x300, &startsUp, nullptr, nullptr}, nullptr},
    {"bad synchronisation",
     {0x19941204, 2, 0x300, &startsUp, nullptr, nullptr},
     "bad synchronisation word 0x19941204"},
    {"old version", {0x04121994, 1, 0x300, &startsUp, nullptr, nullptr}, "descriptor version 1"},
    {"no startup", {0x04121994, 2, 0x300, nullptr, nullptr, nullptr}, "no startup"},
};

class ModuleDescriptorCheck : public testing::TestWithParam<DescriptorCase> {};

TEST_P(ModuleDescriptorCheck, NamesWhatIsWrong) {
    const std::string problem = hostsim::descriptorProblem(GetParam().descriptor);
    if (GetParam().expectedProblem == nullptr) {
        EXPECT_EQ(problem, "") << GetParam().what;
    } else {
        EXPECT_TRUE(mentions(problem, GetParam().expectedProblem)) << problem;
    }
}

INSTANTIATE_TEST_SUITE_P(Descriptors, ModuleDescriptorCheck, testing::ValuesIn(kDescriptorCases));

TEST(ModuleLoader, NothingLoadedActivatesNothing) {
    hostsim::ModuleLoader loader;
    // The empty optional means that no activation took place, which keeps it apart from a result
    // code returned by a plug-in.
    EXPECT_EQ(loader.activate("ShaderHandler", "Velluto", nullptr), std::nullopt);
    // Unloading must also be harmless when nothing was loaded.
    loader.unload();
}

}  // namespace
