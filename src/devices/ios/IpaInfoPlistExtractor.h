#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/AppMetadataExtractorProtocol.h"
#include "support/AppLogger.h"

namespace kelvora {

// Bundle identifier, versions and minimum OS of an .ipa archive (its Payload/<name>.app/Info.plist)
// or an .app bundle (its Info.plist), XML or binary property lists alike.
class IpaInfoPlistExtractor final : public AppMetadataExtractorProtocol {
public:
    IpaInfoPlistExtractor() : logger_("IpaInfoPlistExtractor") {}
    ExtractedAppMetadata extract(const std::filesystem::path& file) override;

    // The four keys of a property list; none when it is not a dictionary.
    // Identifiers other than reverse-DNS ones (ASCII letters, digits and "-" in two or more
    // dot-separated labels, at most 255 bytes) and versions over 255 bytes are left out.
    static std::optional<ExtractedAppMetadata> parsePlist(const std::string& bytes);
    static bool isReverseDnsIdentifier(std::string_view id);

private:
    ExtractedAppMetadata fromPlist(const std::string& bytes) const;
    ExtractedAppMetadata extractFromIpa(const std::filesystem::path& file) const;

    AppLogger logger_;
};

} // namespace kelvora
