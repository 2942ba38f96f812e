#pragma once

#include <span>
#include <string_view>

#include "domain/script/BrickDescriptor.h"
#include "domain/script/BrickType.h"

namespace kelvora {

// One row of the brick catalogue: everything fixed about a brick, in one place.
struct BrickCatalogueEntry {
    BrickType type;
    std::string_view title;            // English; the key in the brick strings
    std::string_view parameterSummary; // empty: "No parameters" (localized)
    BrickDescriptor descriptor;
    std::string_view description;      // English; the key in the brick strings
};

// The constant catalogue of the 38 bricks, in declaration order.
class BrickCatalogue {
public:
    static std::span<const BrickCatalogueEntry> entries();
    static const BrickCatalogueEntry& entry(BrickType type);
};

} // namespace kelvora
