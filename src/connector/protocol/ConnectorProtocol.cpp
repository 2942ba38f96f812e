/*
 * Builds the full scope set from the enum's cases and lists a set's names in declaration order, as
 * std::set sorts them.
 */
#include "connector/protocol/ConnectorProtocol.h"

namespace kelvora::ConnectorProtocol {

ScopeSet allScopes() {
    const auto all = allCases<Scope>();
    return ScopeSet(all.begin(), all.end());
}

JSONValue scopesJSON(const ScopeSet& scopes) {
    JSONValue::Array names;
    for (Scope s : scopes) names.emplace_back(std::string(toRaw(s)));
    return JSONValue(std::move(names));
}

} // namespace kelvora::ConnectorProtocol
