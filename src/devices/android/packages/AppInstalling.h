#pragma once

#include <optional>
#include <stop_token>
#include <string>

namespace kelvora {

// The outcome of an install: the installed APK's path, or the message shown to the tester.
class AppInstallResult {
public:
    static AppInstallResult success(std::string apkPath) { return {true, std::move(apkPath)}; }
    static AppInstallResult failure(std::string message) { return {false, std::move(message)}; }

    bool succeeded() const { return succeeded_; }
    // The APK path of a success.
    const std::string& apkPath() const { return text_; }
    // The message of a failure.
    const std::string& message() const { return text_; }

    friend bool operator==(const AppInstallResult&, const AppInstallResult&) = default;

private:
    AppInstallResult(bool succeeded, std::string text) : succeeded_(succeeded), text_(std::move(text)) {}
    bool succeeded_;
    std::string text_;
};

// Installs and starts the application under test on an emulator. Blocking; outcomes are values.
class AppInstalling {
public:
    virtual ~AppInstalling() = default;
    virtual std::optional<std::string> extractPackageName(const std::string& apkPath, std::stop_token stop = {}) = 0;
    virtual AppInstallResult install(const std::optional<std::string>& apkAbsolutePath,
                                     const std::optional<std::string>& serial, std::stop_token stop = {}) = 0;
    virtual bool launchApp(const std::string& packageName, const std::optional<std::string>& serial,
                           std::stop_token stop = {}) = 0;
};

} // namespace kelvora
