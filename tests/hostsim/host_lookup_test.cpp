// The stand-in host's global lookup: every service by name, null for unknown and withheld ones.
#include <gtest/gtest.h>

#include <string>

#include "host/directory_info.h"
#include "hostsim/host.h"

namespace {

// Checks the host's static lookup, which turns a service name into a pointer, and two host
// settings. The parameterised tests run once for each name in this table, with the service offered
// and withheld. The remaining tests cover unknown names, the absence of a host, the directory
// callback and the frame rate.
const char *const kServiceNames[] = {
    "LW Image List",  "Global Render Memory", "Directory Info", "LW Item Info 2",
    "LW Object Info", "EnvelopeHandler",      "Info Messages",  "File Request",
};

class HostLookupService : public testing::TestWithParam<const char *> {};

// The image list is a separate service of its own; its record may be absent while it is built.
bool mayBeAbsent(const std::string &name) {
    return name == "LW Image List";
}

TEST_P(HostLookupService, AnswersTheService) {
    hostsim::Host host;
    // Without a record the lookup would be null for a reason this test is not about, so the case
    // is skipped rather than failed.
    if (mayBeAbsent(GetParam()) && host.images.record() == nullptr) GTEST_SKIP();
    EXPECT_NE(hostsim::Host::lookup(GetParam(), host::kServiceUseTransient), nullptr);
}

TEST_P(HostLookupService, AnswersNullWhenWithheld) {
    hostsim::Host host;
    host.withholdService(GetParam());
    EXPECT_EQ(hostsim::Host::lookup(GetParam(), host::kServiceUseTransient), nullptr);
    host.offerService(GetParam());
    // The withheld half above holds with or without a record, since null is expected either way.
    // Only the check after offering the service again needs one.
    if (mayBeAbsent(GetParam()) && host.images.record() == nullptr) return;
    EXPECT_NE(hostsim::Host::lookup(GetParam(), host::kServiceUseTransient), nullptr);
}

INSTANTIATE_TEST_SUITE_P(EveryService, HostLookupService, testing::ValuesIn(kServiceNames));

TEST(HostLookup, AnswersNullForUnknownNames) {
    hostsim::Host host;
    // The near misses differ from real names only in letter case or a trailing space, so names
    // must match exactly.
    for (const char *name : {"", "lwpanelservices", "lw image list", "Global Render Memory "}) {
        EXPECT_EQ(hostsim::Host::lookup(name, host::kServiceUseTransient), nullptr) << name;
    }
    EXPECT_EQ(hostsim::Host::lookup(nullptr, host::kServiceUseTransient), nullptr);
}

// The inner block destroys the host before the checks, so its destructor must also clear the
// current host.
TEST(HostLookup, AnswersNullWithoutACurrentHost) {
    { hostsim::Host host; }
    EXPECT_EQ(hostsim::Host::current(), nullptr);
    EXPECT_EQ(hostsim::Host::lookup("EnvelopeHandler", host::kServiceUseTransient), nullptr);
}

TEST(HostLookup, DirectoryInfoAnswersTheImagesDirectoryOnly) {
    hostsim::Host host;
    host.setImagesDirectory("/scenes/images");
    // For this name the looked-up pointer is itself the function to call, not a record of
    // callbacks.
    auto directoryInfo = reinterpret_cast<host::DirectoryInfoFunction>(
        hostsim::Host::lookup(host::kDirectoryInfoName, host::kServiceUseTransient));
    ASSERT_NE(directoryInfo, nullptr);
    EXPECT_STREQ(directoryInfo("Images"), "/scenes/images");
    EXPECT_EQ(directoryInfo("Objects"), nullptr);
    EXPECT_EQ(directoryInfo(nullptr), nullptr);
}

TEST(HostLookup, FrameRateDefaultsToThirty) {
    hostsim::Host host;
    EXPECT_EQ(host.framesPerSecond(), 30.0);
    host.setFramesPerSecond(24.0);
    EXPECT_EQ(host.framesPerSecond(), 24.0);
    // A rate of 0 is ignored and the previous 24 stays in force.
    host.setFramesPerSecond(0.0);
    EXPECT_EQ(host.framesPerSecond(), 24.0);
}

}  // namespace
