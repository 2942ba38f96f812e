#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "connector/protocol/JSONValue.h"
#include "domain/script/BrickDescriptor.h"
#include "domain/script/BrickType.h"

namespace kelvora {

// The 31 methods connector.describe advertises, in order (not the hello, not the reserved
// testfile.register).
extern const std::array<std::string_view, 31> advertisedConnectorMethods;

// The connector.describe result: scenario contract, bricks, devices (always empty), methods.
JSONValue connectorCapabilities();
// The bricks.describe result: every brick but preflight that has a descriptor, in order.
JSONValue bricksDescribe();
// One brick's description, or none when the catalogue has no descriptor for it.
std::optional<JSONValue> describeBrick(BrickType type);
JSONValue describeBrick(BrickType type, const BrickDescriptor& descriptor);

} // namespace kelvora
