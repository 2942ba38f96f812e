#pragma once

// Reports for the preflight tests.

#include <ostream>

#include <gtest/gtest.h>

#include "preflight/PreflightReport.h"
#include "support/DateTime.h"

namespace kelvora {

inline void PrintTo(const PreflightReport& r, std::ostream* os) { *os << r.encode(); }

template <class V>
void PrintTo(const PreflightCheck<V>& c, std::ostream* os) {
    if (c.isOk()) *os << "ok(" << ::testing::PrintToString(*c.value()) << ")";
    else *os << "failed(\"" << c.reason() << "\")";
}

namespace testing {

// Every check passing, made at 2024-05-06T07:08:09Z.
inline PreflightReport passingReport() {
    PreflightReport r;
    r.xcodeSelect = PreflightCheck<std::string>::ok("/Applications/Xcode.app/Contents/Developer");
    r.xcrun = PreflightCheck<std::string>::ok("xcrun version 65.");
    r.simctl = PreflightCheck<bool>::ok(true);
    r.xcodebuild = PreflightCheck<bool>::ok(true);
    r.simulatorRuntimes = PreflightCheck<std::int64_t>::ok(2);
    r.simulators = PreflightCheck<std::int64_t>::ok(5);
    r.androidHome = PreflightCheck<std::string>::ok("/home/u/Android/Sdk");
    r.adb = PreflightCheck<std::string>::ok("Android Debug Bridge version 1.0.41\nVersion 35.0.1-11580240");
    r.emulator = PreflightCheck<std::string>::ok("Android emulator version 34.2.15.0 (build_id 11906825) (CL:N/A)");
    r.buildTools = PreflightCheck<std::string>::ok("/home/u/Android/Sdk/build-tools/34.0.0/aapt2");
    r.avdFolder = PreflightCheck<std::string>::ok("/home/u/.android/avd");
    r.avds = PreflightCheck<std::int64_t>::ok(1);
    r.generatedAt = *parseIso8601("2024-05-06T07:08:09Z");
    return r;
}

} // namespace testing
} // namespace kelvora
