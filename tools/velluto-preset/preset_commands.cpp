// dump, build and info: read, check, convert, and say which file is wrong and where.
#include "preset_commands.h"

#include "json_layout.h"
#include "message_text.h"
#include "preset_json.h"
#include "preset_summary.h"
#include "tool_files.h"

namespace preset_tool {

namespace {

// Far above any preset an editor writes (1024 blocks and 38 envelopes of many keys).
constexpr std::size_t kMaxInputBytes = std::size_t{64} << 20;
constexpr const char *kToolName = "velluto-preset: ";

int fail(std::ostream &err, const std::string &path, const std::string &what, int status) {
    err << kToolName << tools::printable(path + ": " + what) << "\n";
    return status;
}

// Reads and parses a preset; false (with the problem reported) when it cannot be had.
bool loadPreset(const std::string &path, velluto::PresetData &preset, std::size_t &size,
                std::ostream &err) {
    std::vector<unsigned char> bytes;
    std::string error = readWholeFile(path, kMaxInputBytes, bytes);
    if (error.empty()) error = velluto::parsePreset(bytes.data(), bytes.size(), preset);
    if (!error.empty()) {
        fail(err, path, error, kExitBadInput);
        return false;
    }
    size = bytes.size();
    return true;
}

}  // namespace

int dumpPreset(const std::string &presetPath, std::ostream &out, std::ostream &err) {
    velluto::PresetData preset;
    std::size_t size = 0;
    if (!loadPreset(presetPath, preset, size, err)) return kExitBadInput;
    out << layoutJson(presetToJson(preset));
    return kExitSuccess;
}

int buildPreset(const std::string &jsonPath, const std::string &presetPath, std::ostream &err) {
    std::vector<unsigned char> text;
    const std::string error = readWholeFile(jsonPath, kMaxInputBytes, text);
    if (!error.empty()) return fail(err, jsonPath, error, kExitBadInput);

    Diagnostics diagnostics;
    velluto::PresetData preset;
    const auto json = tools::parseJson(std::string(text.begin(), text.end()), diagnostics);
    if (!json || !tools::readGuarded(diagnostics, "",
                                     [&] { return presetFromJson(*json, preset, diagnostics); })) {
        return fail(err, jsonPath, diagnostics.message(), kExitBadInput);
    }
    const std::vector<unsigned char> bytes = velluto::serializePreset(preset);
    // Every value was checked on the way in; a file that would not read back is refused anyway.
    velluto::PresetData check;
    const std::string unreadable = velluto::parsePreset(bytes.data(), bytes.size(), check);
    if (!unreadable.empty()) {
        return fail(err, jsonPath, "would give an unreadable preset (" + unreadable + ")",
                    kExitBadInput);
    }
    const std::string written = writeFileWhole(presetPath, bytes);
    if (!written.empty()) return fail(err, presetPath, written, kExitWriteFailed);
    return kExitSuccess;
}

int summarisePreset(const std::string &presetPath, std::ostream &out, std::ostream &err) {
    velluto::PresetData preset;
    std::size_t size = 0;
    if (!loadPreset(presetPath, preset, size, err)) return kExitBadInput;
    out << presetSummary(preset, presetPath, size);
    return kExitSuccess;
}

}  // namespace preset_tool
