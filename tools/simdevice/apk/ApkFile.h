#pragma once

// The simulated device's APKs: a ZIP holding a compiled AndroidManifest.xml, written for the
// sample app and read back by the fake adb and aapt2, so a copy under any name is still the
// same package.

#include <filesystem>
#include <optional>
#include <string>

namespace kelvora::fakes {

struct ApkManifest {
    std::string package;
    std::string versionName;
    std::string versionCode;
    std::string label;
    std::string minSdk;
};

// Writes an APK with this manifest (and a stand-in classes.dex); throws std::runtime_error.
// The version code and minimum SDK are whole numbers.
void writeApk(const std::filesystem::path& path, const ApkManifest& manifest);

// The manifest's values, or none when the file is no ZIP with a compiled manifest that names
// a package.
std::optional<ApkManifest> readApkManifest(const std::filesystem::path& path);

// The values of <manifest>, <uses-sdk> and <application> in compiled manifest bytes; none when
// they do not parse.
std::optional<ApkManifest> parseCompiledManifest(const std::string& bytes);

} // namespace kelvora::fakes
