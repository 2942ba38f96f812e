#pragma once

// The shop app on the simulated devices of the fake tools, as the whole-run tests and the
// headless connector host use it: the scenario, the AVD's files and the app's build files.
//
// The app opens on a login screen ("Sign in", an "Email" field and a "Continue" button); the
// tap on "Continue" opens the welcome screen ("Welcome, ada"), which logs "login ok user=ada"
// once it has loaded.

#include <filesystem>
#include <string>

#include "devices/android/avd/AvdInfo.h"
#include "testing/FakeToolBed.h"

namespace kelvora::testing {

struct SimulatedShop {
    static constexpr const char* package = "com.example.shop";
    static constexpr const char* apkName = "shop-debug.apk";
    static constexpr const char* bundleName = "Shop.app";
    static constexpr const char* serial = "emulator-5554";

    struct Options {
        std::string avdName;        // the one emulator's AVD, stopped at first
        std::string simulatorUdid;  // the one simulator, shut down at first
        // The tap on "Continue" takes the emulator away (as its console kill would).
        bool continueLosesDevice = false;
    };

    // The scenario's JSON text.
    static std::string scenario(const Options& options);
    // The AVD's pointer file and config in the bed's AVD home, and its system image folder in
    // the bed's SDK; its description as the AVD loader reads it.
    static AvdInfo installAvd(const FakeToolBed& bed, const std::string& avdName);
    // The APK (a ZIP with the shop's compiled manifest: version 1.0, build 1, label "Shop")
    // and the app bundle, in the bed's folder.
    static std::filesystem::path writeApk(const FakeToolBed& bed);
    static std::filesystem::path writeAppBundle(const FakeToolBed& bed);
};

} // namespace kelvora::testing
