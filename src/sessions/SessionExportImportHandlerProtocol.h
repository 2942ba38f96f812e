#pragma once

#include <functional>
#include <string>

namespace kelvora {

// The session export and import handler, as far as its owner wires it.
class SessionExportImportHandlerProtocol {
public:
    virtual ~SessionExportImportHandlerProtocol() = default;
    virtual void setOnError(std::function<void(const std::string&)> callback) = 0;
    virtual void setOnSessionsChanged(std::function<void()> callback) = 0;
};

} // namespace kelvora
