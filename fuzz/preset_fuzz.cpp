// libFuzzer target: any bytes as a preset file, parsed as plain values (which must rebuild the
// input exactly) and loaded into a record (which a refused file must leave untouched).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_host.h"
#include "handler/stored_settings.h"
#include "persistence/preset_data.h"
#include "persistence/preset_file.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"

using namespace velluto;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzhost::install();
    PresetData parsed;
    const bool parses = parsePreset(data, size, parsed).empty();
    if (parses) {
        const std::vector<unsigned char> rebuilt = serializePreset(parsed);
        if (rebuilt != std::vector<unsigned char>(data, data + size)) {
            fuzzhost::broken("parse then serialize does not give the file back");
        }
    }

    MapperInstance *m = createInstance();
    if (m == nullptr) return 0;
    // The whole record, derived part included, must survive a refused file.
    auto *before = new MapperInstance;
    copyInstance(*m, *before);
    const bool loaded = loadPresetBytes(*m, data, size, "fuzz input").empty();
    if (loaded != parses) fuzzhost::broken("loader and parser disagree");
    if (!loaded) {
        if (std::memcmp(m, before, sizeof(MapperInstance)) != 0) {
            fuzzhost::broken("a refused preset changed the record");
        }
        if (fuzzhost::liveEnvelopes() != 0) fuzzhost::broken("a refused preset left envelopes");
    } else {
        // The block create made went back to the pool when the loaded ones replaced it.
        if (pooledBlockCount() != static_cast<std::size_t>(heldBlockCount(*m)))
            fuzzhost::broken("a load kept blocks no record holds");
        for (int c = 0; c < kChannelCount; ++c) {
            if (m->textureImageName[c][kImageNameSize - 1] != '\0') {
                fuzzhost::broken("name without terminator");
            }
        }
    }
    delete before;
    fuzzhost::release(m);
    return 0;
}
