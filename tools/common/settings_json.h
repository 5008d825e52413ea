// One place for the JSON form of an instance's settings: record field names, channel names
// ("Color" ... "Transparency") and popup labels ("Multiply", "Cylindrical Image Map", ...),
// envelopes as keys. Used by the renderer's scene files and the preset tool.
#pragma once

#include <functional>
#include <string>

#include "host/envelope.h"
#include "json_reader.h"
#include "record/mapper_instance.h"

namespace tools {

struct SettingsContext {
    // Creates the envelopes that settings give as keys; settings without envelopes need none.
    const host::EnvelopeService *envelopes = nullptr;
    // Turns an image name as written into the file name the record stores; answers false for
    // a name it does not know. Unset: names are stored as written.
    std::function<bool(const std::string &written, std::string &stored)> resolveImage;
};

// Lays `settings` over `instance` (a record from createInstance): only the fields given
// change. The first problem goes to `diagnostics`, placed below `pointer`; the record may
// then be partly changed.
bool applySettings(const Json &settings, const std::string &pointer, const SettingsContext &context,
                   velluto::MapperInstance &instance, Diagnostics &diagnostics);

// Every setting of `instance`, in the form applySettings reads.
Json settingsToJson(const velluto::MapperInstance &instance);

}  // namespace tools
