// The fixed set of instances, scene and samples the driver runs through the module.
#pragma once

#include <string>
#include <vector>

#include "host/shading_record.h"
#include "instance_stream.h"
#include "minimal_host.h"

namespace crossplatform {

struct Case {
    std::string name;
    InstanceSettings settings;
};

struct Frame {
    int number;
    double time;
};

// Images, objects and the published shared block every case sees.
void populateHost(MinimalHost &host);

std::vector<Case> allCases();
std::vector<Frame> allFrames();
std::vector<host::ShadingRecord> allSamples();

}  // namespace crossplatform
