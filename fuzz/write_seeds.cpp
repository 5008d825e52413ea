// Writes valid object streams and preset files with the real writers, as a seed corpus for the
// fuzz targets: write_seeds OBJECT_DIR PRESET_DIR.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_host.h"
#include "handler/stored_settings.h"
#include "persistence/byte_writer.h"
#include "persistence/object_stream.h"
#include "persistence/preset_file.h"
#include "record/instance_lifecycle.h"

using namespace velluto;

namespace {

// The context is the vector that objectStream puts into its save state; returning the full length
// reports that everything was written.
int appendBytes(void *context, const char *bytes, int length) {
    auto &out = *static_cast<std::vector<char> *>(context);
    out.insert(out.end(), bytes, bytes + length);
    return length;
}

bool writeFile(const std::string &path, const std::vector<char> &bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A file that could not be opened is already in a failed state, so this test covers the
    // opening as well as the write.
    if (!file) std::fprintf(stderr, "write_seeds: cannot write %s\n", path.c_str());
    return static_cast<bool>(file);
}

std::vector<char> objectStream(MapperInstance &m) {
    std::vector<char> bytes;
    const host::SaveState state{host::kObjectDataMode, &bytes, appendBytes};
    saveInstance(m, state);
    return bytes;
}

// Three blocks, envelopes in four slots, images on two channels, a reference name.
MapperInstance *richInstance() {
    // The new record brings its own block 0, so the loop adds only blocks 1 and 2 and gives each
    // default keys on every channel.
    MapperInstance *m = createInstance();
    for (int k = 1; k < 3; ++k) {
        m->spectra[k] = allocateSpectrumBlock();
        for (int c = 0; c < kChannelCount; ++c) setDefaultKeys(*m->spectra[k], c);
        m->spectra[k]->active[keyIndex(k, 1)] = 1;
    }
    // Raised only once the blocks are in place, because release frees as many blocks as this count
    // says.
    m->spectrumCount = 3;
    // The four envelopes differ in shape: 2 keys of 3 values, 3 of 5, 1 of 1, and one with no keys
    // at all.
    m->velocityEnv[2].envelope = fuzzhost::makeEnvelope(2, 3, 0.5);
    m->colorAdjustEnv.envelope = fuzzhost::makeEnvelope(3, 5, 1.0);
    m->spectrumMorphEnv.envelope = fuzzhost::makeEnvelope(1, 1, 2.0);
    m->channelEnv[0].envelope = fuzzhost::makeEnvelope(0, 1, 3.0);
    // These handles are bare numbers, not addresses of image objects, so they may be compared or
    // looked up but not dereferenced.
    m->textureImage[0] = reinterpret_cast<host::ImageHandle>(std::uintptr_t{1});
    m->alphaImage[3] = reinterpret_cast<host::ImageHandle>(std::uintptr_t{2});
    std::strcpy(m->referenceObjectName[1], "Cube");
    m->compositeMode[2] = 5;
    m->brightness[0][1] = -40;
    m->hue = 90;
    m->keyColors[4][1] = 200;
    m->alphaSizeEnable[5] = 1;
    return m;
}

// A version-150 stream: the rich record written as 150 carries items 1-44 only.
std::vector<char> version150Stream(MapperInstance &m) {
    // The saver goes by the record's version field, so it is changed for one save and then put
    // back. The three edits at index 12 are not undone and stay in the caller's record.
    m.version = 150;
    m.curSpectrumPos[12] = 50;
    m.curSpectrumAlpha[12] = 200;
    m.curSpectrumActive[12] = 1;
    std::vector<char> bytes = objectStream(m);
    m.version = kRecordVersion;
    return bytes;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: write_seeds OBJECT_DIR PRESET_DIR\n");
        return 2;
    }
    const std::string objects = argv[1];
    const std::string presets = argv[2];
    fuzzhost::install();
    bool ok = true;

    MapperInstance *plain = createInstance();
    MapperInstance *rich = richInstance();
    // The &= does not short-circuit, so after a failed write the remaining files are still
    // attempted and only the exit code tells of it. The default stream is written before
    // version150Stream alters the plain record.
    ok &= writeFile(objects + "/default.obj", objectStream(*plain));
    ok &= writeFile(objects + "/rich.obj", objectStream(*rich));
    ok &= writeFile(objects + "/version150.obj", version150Stream(*plain));
    plain->version = 120;
    ok &= writeFile(objects + "/version120.obj", objectStream(*plain));
    // The presets below are to be saved from a record of the current version.
    plain->version = kRecordVersion;

    // Spelling out the first pair fixes the element type, which lets the second be given in bare
    // braces.
    for (const auto &[record, name] : {std::pair{plain, "default.vlt"}, {rich, "rich.vlt"}}) {
        const std::string path = presets + "/" + name;
        // An empty string means success; otherwise it holds the message to print.
        const std::string error = savePresetFile(*record, path.c_str());
        if (!error.empty()) {
            std::fprintf(stderr, "write_seeds: %s\n", error.c_str());
            ok = false;
        }
    }
    fuzzhost::release(plain);
    fuzzhost::release(rich);
    return ok ? 0 : 1;
}
