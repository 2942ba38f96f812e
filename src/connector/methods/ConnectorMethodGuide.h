#pragma once

#include "connector/protocol/JSONValue.h"

namespace kelvora {

// The methods.describe result: for every method connector.describe advertises, in its order,
// {"method", "scope" (null for the router's own methods), "description", "inputSchema"} with
// a JSON Schema object of the params the method reads. A bridge builds its tools from it, so a
// new method needs a row here and nothing on the bridge's side.
JSONValue connectorMethodsDescribe();

} // namespace kelvora
