// Cross-platform driver: loads a velluto.p through its module interface with a host of its own,
// runs a fixed set of instances through create, load, init, newTime and evaluate, and prints
// every shaded value as the exact hexadecimal of its IEEE bits. Two builds of the module must
// print the same text. Usage: velluto_crossplatform MODULE
#include <cfloat>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "cases.h"
#include "host/shader_handler.h"
#include "minimal_host.h"
#include "module_file.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

// The driver's own arithmetic (image patterns, envelopes) must round alike on every platform too.
static_assert(FLT_EVAL_METHOD == 0, "build with SSE2 arithmetic (-msse2 -mfpmath=sse)");

namespace {

using namespace crossplatform;

class Output {
  public:
    void word(std::uint64_t bits, int digits) {
        char text[17];
        for (int k = digits - 1; k >= 0; --k) {
            text[k] = "0123456789abcdef"[bits & 0xf];
            bits >>= 4;
        }
        line_.push_back(' ');
        line_.append(text, digits);
    }
    void number(double value) {
        std::uint64_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        word(bits, 16);
    }
    void begin(const std::string &label) { line_ = label; }
    void end() {
        line_.push_back('\n');
        std::fwrite(line_.data(), 1, line_.size(), stdout);
        ++lines_;
    }
    long lines() const { return lines_; }

  private:
    std::string line_;
    long lines_ = 0;
};

// FNV-1a over the bytes a save callback writes.
struct SaveHash {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    std::uint32_t size = 0;
    static int write(void *context, const char *bytes, int length) {
        auto *self = static_cast<SaveHash *>(context);
        for (int k = 0; k < length; ++k) {
            self->hash = (self->hash ^ static_cast<unsigned char>(bytes[k])) * 0x100000001b3ull;
        }
        self->size += static_cast<std::uint32_t>(length);
        return length;
    }
};

int fail(const std::string &message) {
    std::fprintf(stderr, "velluto_crossplatform: %s\n", message.c_str());
    return 1;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 2) return fail("usage: velluto_crossplatform MODULE");
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);  // the same line ends as on other platforms
#endif
    MinimalHost host;
    populateHost(host);
    ModuleFile module;
    if (!module.open(argv[1])) return fail(module.error());
    host::ShaderHandler table{};
    const int entry =
        module.activate(host::kShaderHandlerClass, "Velluto", &MinimalHost::lookup, &table);
    if (entry != host::kServerOk)
        return fail("the ShaderHandler entry answered " + std::to_string(entry));

    Output out;
    const std::vector<host::ShadingRecord> samples = allSamples();
    for (const Case &c : allCases()) {
        host::InstanceHandle instance = table.create(nullptr);
        if (instance == nullptr) return fail(c.name + ": create answered none");
        StreamReader reader(instanceStream(c.settings));
        const host::LoadState load = reader.loadState();
        table.load(instance, &load);
        if (reader.remaining() != 0) {
            return fail(c.name + ": load left " + std::to_string(reader.remaining()) + " bytes");
        }
        out.begin(c.name + " flags");
        out.word(table.flags(instance), 8);
        out.end();
        table.init(instance);
        for (const Frame &frame : allFrames()) {
            table.newTime(instance, frame.number, frame.time);
            for (std::size_t s = 0; s < samples.size(); ++s) {
                host::ShadingRecord record = samples[s];
                table.evaluate(instance, &record);
                out.begin(c.name + " " + std::to_string(frame.number) + " " + std::to_string(s));
                for (double v : record.color) out.number(v);
                out.number(record.luminosity);
                out.number(record.diffuse);
                out.number(record.specular);
                out.number(record.reflectivity);
                out.number(record.transparency);
                out.end();
            }
        }
        // The saved stream carries the keys the last frame blended.
        SaveHash saved;
        const host::SaveState save{host::kObjectDataMode, &saved, &SaveHash::write};
        table.save(instance, &save);
        out.begin(c.name + " save");
        out.word(saved.size, 8);
        out.word(saved.hash, 16);
        out.end();
        table.cleanup(instance);
        table.destroy(instance);
    }
    std::fflush(stdout);
    std::fprintf(stderr, "velluto_crossplatform: %ld lines\n", out.lines());
    return 0;
}
