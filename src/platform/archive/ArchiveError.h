#pragma once

#include <string>

#include "support/KelvoraError.h"

namespace kelvora {

// A ZIP archive or one of its entries that cannot be read. what() is the reason (libzip's
// where it has one).
class ArchiveError : public KelvoraError {
public:
    enum class Kind {
        unreadable,     // not a ZIP archive, or inconsistent
        missingEntry,   // no file entry of that name
        entryTooLarge,  // over the caller's cap
        damagedEntry,   // inflating or checking the entry failed
    };

    ArchiveError(Kind kind, std::string reason) : KelvoraError(std::move(reason)), kind_(kind) {}
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

} // namespace kelvora
