#pragma once

#include <string>

namespace kelvora {

// Where a resolved tool path came from, shown beside the path in the Environment window.
class ToolchainPathSource {
public:
    enum class Kind { environmentVariable, manualOverride, defaultLocation, derivedFromRoot, systemProvided };

    static ToolchainPathSource environmentVariable(std::string name) { return {Kind::environmentVariable, std::move(name)}; }
    static ToolchainPathSource manualOverride() { return {Kind::manualOverride, {}}; }
    static ToolchainPathSource defaultLocation() { return {Kind::defaultLocation, {}}; }
    static ToolchainPathSource derivedFromRoot() { return {Kind::derivedFromRoot, {}}; }
    static ToolchainPathSource systemProvided() { return {Kind::systemProvided, {}}; }

    Kind kind() const { return kind_; }
    // The variable's name for environmentVariable; empty otherwise.
    const std::string& variableName() const { return name_; }

    bool operator==(const ToolchainPathSource&) const = default;

private:
    ToolchainPathSource(Kind kind, std::string name) : kind_(kind), name_(std::move(name)) {}

    Kind kind_;
    std::string name_;
};

// A tool or folder path with where it came from. An empty path means nothing usable was found.
struct ResolvedToolPath {
    std::string path;
    ToolchainPathSource source;

    bool operator==(const ResolvedToolPath&) const = default;
};

} // namespace kelvora
