#pragma once

#include <string>
#include <vector>

#include "config/AppMode.h"
#include "support/KelvoraError.h"

namespace kelvora {

// Why the app mode could not be resolved; what() is the fixed English description.
class AppModeResolverError : public KelvoraError {
public:
    enum class Kind { invalidModeValue, conflictingModes };

    // "Invalid app mode '<value>' from <source>. Supported values: local, staging, production."
    static AppModeResolverError invalidModeValue(std::string source, std::string value);
    // "Conflicting app modes requested at startup: Local, Staging. Provide only one active app mode."
    static AppModeResolverError conflictingModes(std::vector<AppMode> modes);

    Kind kind() const { return kind_; }
    const std::string& source() const { return source_; }
    const std::string& value() const { return value_; }
    const std::vector<AppMode>& modes() const { return modes_; }

    friend bool operator==(const AppModeResolverError& a, const AppModeResolverError& b) {
        return a.kind_ == b.kind_ && a.source_ == b.source_ && a.value_ == b.value_ && a.modes_ == b.modes_;
    }

private:
    AppModeResolverError(Kind kind, std::string description, std::string source, std::string value,
                         std::vector<AppMode> modes);

    Kind kind_;
    std::string source_;
    std::string value_;
    std::vector<AppMode> modes_;
};

} // namespace kelvora
