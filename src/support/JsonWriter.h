#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

namespace kelvora {

// Writes JSON byte for byte as the platform's JSON encoder does:
//  - pretty: two-space indent, "key" : value, an empty container as "[\n\n<indent>]";
//  - sortedKeys: keys in byte order (otherwise the value's own order);
//  - "/" written as "\/" unless escapeSlashes is off;
//  - whole doubles without a fraction ("1", not "1.0"); other doubles in shortest form;
//  - non-ASCII text as raw UTF-8, control characters escaped.
class JsonWriter {
public:
    struct Options {
        bool pretty = false;
        bool sortedKeys = false;
        bool escapeSlashes = true;
    };

    static std::string write(const nlohmann::json& value, const Options& options);
    static std::string write(const nlohmann::ordered_json& value, const Options& options);
    static std::string write(const nlohmann::json& value) { return write(value, Options{}); }

    // Pretty-printed with sorted keys, the form of the stored and exported documents.
    static std::string pretty(const nlohmann::json& value, bool escapeSlashes = true) {
        return write(value, Options{true, true, escapeSlashes});
    }
};

} // namespace kelvora
