#include "handler/stored_settings.h"

#include <algorithm>
#include <cstring>

#include "handler/loaded_record.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "record/constants.h"
#include "record/field_table.h"
#include "services/image_table.h"
#include "services/module_state.h"

namespace velluto {

namespace {

// The name of the channel's reference object, refreshed only while it has one: without a
// reference object the stored name is kept, so that a name init could not find survives.
void refreshReferenceNames(MapperInstance &m) {
    const host::ItemInfoService *items = hostServices().itemInfo;
    if (items == nullptr) return;
    for (int c = 0; c < kChannelCount; ++c) {
        if (m.referenceObject[c] == nullptr) continue;
        const char *name = items->name(m.referenceObject[c]);
        if (name == nullptr) name = "";
        const std::size_t length = std::min(std::strlen(name), std::size_t{kObjectNameSize - 1});
        std::memcpy(m.referenceObjectName[c], name, length);
        m.referenceObjectName[c][length] = '\0';
    }
}

// A preset's answer: the record is settled only when the read took it.
std::string settledWhenTaken(MapperInstance &record, std::string error) {
    if (error.empty()) settleLoadedRecord(record);
    return error;
}

}  // namespace

void saveInstance(MapperInstance &instance, const host::SaveState &state) {
    refreshImageNames(instance);
    if (state.mode != host::kObjectDataMode) return;
    if (instance.version >= kVersionBlocksAndEnvelopes) {
        refreshReferenceNames(instance);
        // The count is kept in 1..1024 so that the stream always holds as many blocks as it
        // says.
        instance.spectrumCount = std::clamp(instance.spectrumCount, 1, kSpectrumCapacity);
    }
    writeInstanceStream(instance, state, hostServices().envelopes);
}

bool loadInstance(MapperInstance &instance, const host::LoadState &state) {
    const bool taken = readInstanceStream(instance, state, hostServices().envelopes);
    settleLoadedRecord(instance);
    return taken;
}

std::string savePresetFile(MapperInstance &record, const char *path) {
    refreshImageNames(record);
    return writePresetFile(record, path);
}

std::string loadPresetFile(MapperInstance &record, const char *path) {
    return settledWhenTaken(record, readPresetFile(record, path, hostServices().envelopes));
}

std::string loadPresetBytes(MapperInstance &record, const unsigned char *bytes, std::size_t size,
                            const char *label) {
    return settledWhenTaken(record,
                            readPresetBytes(record, bytes, size, label, hostServices().envelopes));
}

}  // namespace velluto
