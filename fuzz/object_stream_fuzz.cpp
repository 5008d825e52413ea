// libFuzzer target: any byte stream handed to the object loader, then the loaded record saved.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "fuzz_host.h"
#include "handler/stored_settings.h"
#include "persistence/byte_reader.h"
#include "persistence/byte_writer.h"
#include "persistence/object_stream.h"
#include "record/field_table.h"
#include "record/instance_lifecycle.h"
#include "record/record_ownership.h"

using namespace velluto;

namespace {

// Runs after every load, even of a truncated or senseless stream, so each rule here must hold
// whatever the loader met. The count is checked first because it bounds the walk over the spectra.
void checkLoaded(const MapperInstance &m) {
    if (m.version != kRecordVersion) fuzzhost::broken("version is not 210 after load");
    if (m.spectrumCount < 1 || m.spectrumCount > kSpectrumCapacity) {
        fuzzhost::broken("spectrum count outside 1..1024");
    }
    for (int k = 0; k < m.spectrumCount; ++k) {
        if (m.spectra[k] == nullptr) fuzzhost::broken("missing spectrum block");
    }
    for (int c = 0; c < kChannelCount; ++c) {
        // Only the last byte of each array is tested: a zero there stops a string read inside the
        // array, whatever the bytes before it are.
        if (m.textureImageName[c][kImageNameSize - 1] != '\0' ||
            m.alphaImageName[c][kImageNameSize - 1] != '\0' ||
            m.referenceObjectName[c][kObjectNameSize - 1] != '\0') {
            fuzzhost::broken("name without terminator");
        }
    }
    // The comparison works only while this record is the sole holder of envelopes, so each input
    // has to release its own before the next one starts.
    std::size_t held = 0;
    for (int e = 0; e < kEnvelopeSlotCount; ++e) {
        if (storedEnvelopeSlot(m, e).envelope != nullptr) ++held;
    }
    if (held != fuzzhost::liveEnvelopes()) fuzzhost::broken("an envelope leaked or vanished");
}

// Returning the full length tells the saver that all bytes were taken; the vector grows as needed.
int appendBytes(void *context, const char *bytes, int length) {
    auto &out = *static_cast<std::vector<char> *>(context);
    out.insert(out.end(), bytes, bytes + length);
    return length;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzzhost::install();
    MapperInstance *m = createInstance();
    if (m == nullptr) return 0;

    MemorySource source{data, size};
    // The state only points at the source, which therefore has to outlive the load.
    const host::LoadState loadState{host::kObjectDataMode, &source, MemorySource::read};
    loadInstance(*m, loadState);
    checkLoaded(*m);
    // The blocks the load replaced went back to the pool: the record holds what it lists.
    if (pooledBlockCount() != static_cast<std::size_t>(heldBlockCount(*m)))
        fuzzhost::broken("a load kept blocks no record holds");

    std::vector<char> saved;
    saved.reserve(std::size_t{1} << 17);
    const host::SaveState saveState{host::kObjectDataMode, &saved, appendBytes};
    saveInstance(*m, saveState);
    // One block gives 5388 + 108 = 5496 bytes, and 1024 blocks give 115980, still within the
    // 131072 reserved above. Longer streams pass, as this is only a lower bound.
    const std::size_t least = 5388 + 108 * static_cast<std::size_t>(m->spectrumCount);
    if (saved.size() < least) fuzzhost::broken("saved stream shorter than its fixed part");

    fuzzhost::release(m);
    return 0;
}
