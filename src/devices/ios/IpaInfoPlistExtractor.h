#pragma once

#include <optional>
#include <string>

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
    static std::optional<ExtractedAppMetadata> parsePlist(const std::string& bytes);

private:
    ExtractedAppMetadata fromPlist(const std::string& bytes) const;
    ExtractedAppMetadata extractFromIpa(const std::filesystem::path& file) const;

    AppLogger logger_;
};

} // namespace kelvora
