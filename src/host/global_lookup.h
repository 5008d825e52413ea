// The host's global lookup: a service name and use type 0 give the service record, or null.
#pragma once

namespace host {

using GlobalLookup = void *(*)(const char *serviceName, int useType);

// Use type passed with every lookup.
inline constexpr int kServiceUseTransient = 0;

}  // namespace host
