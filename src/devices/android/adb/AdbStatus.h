#pragma once

#include <string>

namespace kelvora {

// Where adb was found, as a holder of the last discovery sees it.
class AdbStatus {
public:
    enum class Kind { found, unknown, notFound };

    AdbStatus() = default;  // unknown
    static AdbStatus found(std::string path) { return AdbStatus(Kind::found, std::move(path)); }
    static AdbStatus unknown() { return {}; }
    static AdbStatus notFound() { return AdbStatus(Kind::notFound, {}); }
    // A discovery's answer for the located path: notFound when it is empty.
    static AdbStatus fromLocatedPath(std::string path) {
        return path.empty() ? notFound() : found(std::move(path));
    }

    Kind kind() const { return kind_; }
    const std::string& path() const { return path_; }
    friend bool operator==(const AdbStatus&, const AdbStatus&) = default;

private:
    AdbStatus(Kind kind, std::string path) : kind_(kind), path_(std::move(path)) {}
    Kind kind_ = Kind::unknown;
    std::string path_;
};

} // namespace kelvora
