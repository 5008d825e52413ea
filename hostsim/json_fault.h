// Finds the first fault in a JSON text that failed to parse: the library's message and the
// place of the token at fault, which the parse's own exception does not always carry.
#pragma once

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace hostsim {

// A SAX reader that builds nothing and stops at the first error.
struct JsonFaultFinder : nlohmann::json::json_sax_t {
    std::string message;
    std::size_t offset = 0;  // the first character of the token at fault

    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(number_integer_t) override { return true; }
    bool number_unsigned(number_unsigned_t) override { return true; }
    bool number_float(number_float_t, const string_t &) override { return true; }
    bool string(string_t &) override { return true; }
    bool binary(binary_t &) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(string_t &) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    // `position` is just past the token at fault.
    bool parse_error(std::size_t position, const std::string &token,
                     const nlohmann::detail::exception &fault) override {
        message = fault.what();
        offset = position >= token.size() ? position - token.size() : 0;
        return false;
    }
};

// The first fault of `text`, which must be text that does not parse.
inline JsonFaultFinder findJsonFault(const std::string &text) {
    JsonFaultFinder finder;
    nlohmann::json::sax_parse(text, &finder);
    return finder;
}

}  // namespace hostsim
