/*
 * Runs connector methods directly on a backend, with no router or hello in between. The
 * constructor hands the fakes and stores to the shared services and registers the methods on them.
 * After that, call and failure take the same path through parsed and handle with all scopes; one
 * treats an RPCErrorBody as a test failure, the other returns it.
 */
#include "connector/ConnectorMethodsFixture.h"

#include <cctype>

#include "connector/protocol/RPCErrorBody.h"

namespace kelvora::testing {

namespace {

// Absent text stays absent, so a call without params differs from one whose params are a JSON
// null.
std::optional<JSONValue> parsed(const std::optional<std::string>& json) {
    if (!json) return std::nullopt;
    auto value = JSONValue::parse(*json);
    EXPECT_TRUE(value) << *json;
    return value;
}

} // namespace

ConnectorMethodsTest::ConnectorMethodsTest()
    : services(std::make_shared<ConnectorMethodServices>(testFiles, applications, testCases, sessions, devices,
                                                         logReader, rootChecker, clock)) {
    services->homeFolder = [this] { return home.path(); };
    registerReadAndAuthoringMethods(backend, services);
}

JSONValue ConnectorMethodsTest::call(const std::string& method, const std::optional<std::string>& paramsJson) {
    try {
        return backend.handle(method, parsed(paramsJson), ConnectorProtocol::allScopes(), {});
    } catch (const RPCErrorBody& e) {
        ADD_FAILURE() << method << " failed: " << e.code() << " " << e.message();
    }
    // ADD_FAILURE does not end the test, so a default value is still returned.
    return {};
}

std::pair<std::int64_t, std::string> ConnectorMethodsTest::failure(const std::string& method,
                                                                   const std::optional<std::string>& paramsJson) {
    try {
        backend.handle(method, parsed(paramsJson), ConnectorProtocol::allScopes(), {});
    } catch (const RPCErrorBody& e) {
        EXPECT_FALSE(e.data());
        return {e.code(), e.message()};
    }
    return {0, ""};
}

std::string ConnectorMethodsTest::lowercased(const Uuid& id) {
    std::string s = id.toString();
    // The cast to unsigned char is needed because tolower is undefined for negative char values.
    for (auto& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
}

std::string ConnectorMethodsTest::text(const JSONValue& value) { return value.serialized().value_or("<unwritable>"); }

} // namespace kelvora::testing
