#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "support/KelvoraError.h"

namespace kelvora {

// The four values of a package that its compiled manifest declares.
struct ParsedAndroidManifest {
    std::optional<std::string> packageName;
    std::optional<std::string> versionName;
    std::optional<std::string> versionCode;
    std::optional<std::string> minSdkVersion;

    friend bool operator==(const ParsedAndroidManifest&, const ParsedAndroidManifest&) = default;
};

class AndroidBinaryXMLParseError : public KelvoraError {
public:
    enum class Kind { truncatedChunk, invalidMagic, missingStringPool };

    static AndroidBinaryXMLParseError truncatedChunk(std::int64_t at, std::uint32_t declaredSize);
    static AndroidBinaryXMLParseError invalidMagic();
    static AndroidBinaryXMLParseError missingStringPool();

    Kind kind() const { return kind_; }
    std::int64_t at() const { return at_; }
    std::uint32_t declaredSize() const { return declaredSize_; }
    // The case with its labelled values, as log lines show it:
    // "truncatedChunk(at: 8, declaredSize: 0)", "invalidMagic".
    std::string caseText() const;

    friend bool operator==(const AndroidBinaryXMLParseError& a, const AndroidBinaryXMLParseError& b) {
        return a.kind_ == b.kind_ && a.at_ == b.at_ && a.declaredSize_ == b.declaredSize_;
    }

private:
    AndroidBinaryXMLParseError(Kind kind, std::string description, std::int64_t at = 0,
                               std::uint32_t declaredSize = 0);
    Kind kind_;
    std::int64_t at_;
    std::uint32_t declaredSize_;
};

// Reads the package name, versions and minimum SDK level out of a compiled binary
// AndroidManifest.xml. The bytes are untrusted: every read is bounds-checked.
// Pure and re-entrant; throws AndroidBinaryXMLParseError.
class AndroidBinaryXMLParser {
public:
    static ParsedAndroidManifest parse(std::string_view bytes);
};

} // namespace kelvora
