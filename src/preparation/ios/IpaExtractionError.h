#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// Why an .ipa could not be unpacked. what() is the reason.
class IpaExtractionError : public KelvoraError {
public:
    enum class Kind {
        noAppBundle,  // no Payload/<name>.app/ in the archive
        refused,      // an entry or the archive's size breaks the extraction rules
        failed,       // the archive or an entry cannot be read, or a file not written
    };

    IpaExtractionError(Kind kind, std::string reason) : KelvoraError(std::move(reason)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

} // namespace kelvora
