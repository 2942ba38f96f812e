/*
 * Replaces device control, app installation and storage in brick tests, so that a test can set the
 * outcome of a step and then read which steps were taken and in what order. The emulator,
 * simulator and installer fakes share one recorder: a method writes its line first and then
 * answers. Their answers do not depend on earlier calls, so a kill or a boot changes no later
 * reply. The repository keeps its records in a map, and the file storage is the production class
 * on a folder the test chooses. Set the answer fields before other threads run, since the mutex
 * guards just the list of calls.
 */
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "devices/android/emulator/EmulatorControlling.h"
#include "devices/android/packages/AppInstalling.h"
#include "devices/ios/SimulatorControlling.h"
#include "persistence/TestFileInfoRepositoryProtocol.h"
#include "platform/files/FileStorageService.h"
#include "platform/files/FileStorageServiceProtocol.h"
#include "platform/process/ShellProcessRunner.h"

namespace kelvora::testing {

// Records its calls as short lines ("kill emulator-5554") and answers from its fields.
class CallRecorder {
public:
    // Returns a copy made under the lock, so a test can walk through it while another thread still
    // records.
    std::vector<std::string> calls() const {
        std::lock_guard lock(mutex_);
        return calls_;
    }

protected:
    void note(std::string call) {
        std::lock_guard lock(mutex_);
        calls_.push_back(std::move(call));
    }

private:
    // Mutable, so that the const calls() can lock it. A mutex cannot be copied, which makes the
    // fakes non-copyable too: share them by pointer or reference.
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

// The three ways to find a serial answer from separate fields: firstSerial, serialsByAvd and
// discoveredSerial. Setting one leaves the others as they are, so a test can make the lookups
// disagree.
class FakeEmulatorControl final : public EmulatorControlling, public CallRecorder {
public:
    std::optional<std::string> discoverFirstSerial(std::stop_token) override {
        note("discoverFirst");
        return firstSerial;
    }
    void killEmulator(const std::string& serial, std::stop_token) override { note("kill " + serial); }
    bool wipeData(const std::string& avdPath, const std::string& avdName) override {
        note("wipe " + avdPath + " " + avdName);
        return wipeAccepted;
    }
    bool waitUntilSerialGone(const std::string& serial, double timeoutSeconds, std::stop_token) override {
        // The timeout is written down but not waited for; the answer comes at once.
        note("waitGone " + serial + " " + number(timeoutSeconds));
        return gone;
    }
    std::optional<std::int32_t> launchEmulator(const std::string& avdName) override {
        note("launch " + avdName);
        return launchedPid;
    }
    std::optional<std::string> discoverSerial(const std::string& avdName, double timeoutSeconds,
                                              std::stop_token) override {
        note("discover " + avdName + " " + number(timeoutSeconds));
        return discoveredSerial;
    }
    bool waitForBoot(const std::optional<std::string>& serial, std::optional<std::int32_t> pid, double timeoutSeconds,
                     const std::optional<std::string>& avdName, std::stop_token) override {
        // A missing value is written as "-", which keeps the four places fixed: no serial, pid
        // 4242, 90 seconds and no name give "waitBoot - 4242 90 -".
        note("waitBoot " + serial.value_or("-") + " " + (pid ? std::to_string(*pid) : "-") + " " +
             number(timeoutSeconds) + " " + avdName.value_or("-"));
        return booted;
    }
    void killEmulatorProcess(const std::string& avdName) override { note("killProcess " + avdName); }
    std::optional<std::string> findSerialForAvd(const std::string& avdName, std::stop_token) override {
        note("find " + avdName);
        const auto it = serialsByAvd.find(avdName);
        // A name that is not in the map has no serial, whatever discoveredSerial holds.
        if (it == serialsByAvd.end()) return std::nullopt;
        return it->second;
    }
    bool isAvdRunning(const std::string& avdName, const std::string& avdPath, std::stop_token) override {
        note("running? " + avdName + " " + avdPath);
        // The same answer for every AVD, whichever name or path is asked about.
        return running;
    }

    std::optional<std::string> firstSerial;
    std::map<std::string, std::string> serialsByAvd;
    // The defaults from here on let a launch go through, so a test changes just the answer that
    // should go wrong. The two serial lookups above start out empty.
    bool wipeAccepted = true;
    bool gone = true;
    std::optional<std::int32_t> launchedPid = 4242;
    std::optional<std::string> discoveredSerial = "emulator-5556";
    bool booted = true;
    bool running = false;

private:
    // Shortens the six decimals of std::to_string: 30 becomes "30.000000", then "30." and at last
    // "30", while 0.5 ends as "0.5". The decimal point stops the erasing, so the zeros of 100
    // survive.
    static std::string number(double value) {
        auto text = std::to_string(value);
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
        return text;
    }
};

class FakeSimulatorControl final : public SimulatorControlling, public CallRecorder {
public:
    bool preflightCheck(const std::string& udid, int, std::stop_token) override {
        note("preflight " + udid);
        return listed;
    }
    bool checkToolchain(int, std::stop_token) override {
        note("toolchain");
        return toolchain;
    }
    bool shutdown(const std::string& udid, std::stop_token) override {
        note("shutdown " + udid);
        // There is no field for this answer or for that of openSimulatorApp, so neither step can
        // be made to fail.
        return true;
    }
    bool erase(const std::string& udid, std::stop_token) override {
        note("erase " + udid);
        return erased;
    }
    bool boot(const std::string& udid, std::stop_token) override {
        note("boot " + udid);
        return booted;
    }
    bool openSimulatorApp(std::stop_token) override {
        note("open");
        return true;
    }
    bool waitUntilReady(const std::string& udid, const std::filesystem::path&, int, Duration timeout,
                        std::stop_token) override {
        // The cast drops fractions of a second, so a timeout of 1,500 ms is recorded as "1".
        note("ready " + udid + " " +
             std::to_string(std::chrono::duration_cast<std::chrono::seconds>(timeout).count()));
        return ready;
    }
    bool install(const std::string& udid, const std::string& appPath, std::stop_token) override {
        note("install " + udid + " " + appPath);
        return installed;
    }
    std::optional<std::int64_t> launch(const std::string& udid, const std::string& bundleId,
                                       std::stop_token) override {
        note("launch " + udid + " " + bundleId);
        return pid;
    }

    bool listed = true, toolchain = true, erased = true, booted = true, ready = true, installed = true;
    std::optional<std::int64_t> pid = 77;
};

class FakeAppInstaller final : public AppInstalling, public CallRecorder {
public:
    std::optional<std::string> extractPackageName(const std::string& apkPath, std::stop_token) override {
        note("package " + apkPath);
        return packageName;
    }
    AppInstallResult install(const std::optional<std::string>& apkPath, const std::optional<std::string>& serial,
                             std::stop_token) override {
        // Noted before any check, so a refused install shows up in the calls too, with "-" for a
        // missing path or serial.
        note("install " + apkPath.value_or("-") + " " + serial.value_or("-"));
        if (!apkPath)
            return AppInstallResult::failure("No local file attached to this test file. Open it in Team Test Files "
                                             "and run «Attach Local File» first.");
        // Reached just when a path was given: a missing path wins over a failure text set by the
        // test.
        if (failure) return AppInstallResult::failure(*failure);
        return AppInstallResult::success(*apkPath);
    }
    bool launchApp(const std::string& packageName, const std::optional<std::string>& serial,
                   std::stop_token) override {
        note("launch " + packageName + " " + serial.value_or("-"));
        return launches;
    }

    // Emptying this stands for an APK whose package name cannot be read.
    std::optional<std::string> packageName = "com.example.app";
    std::optional<std::string> failure;
    bool launches = true;
};

// Test file records by id; `failing` makes every fetch throw.
class FakeTestFileRepository final : public TestFileInfoRepositoryProtocol {
public:
    // Stays empty whatever `records` holds, and does not throw when `failing` is set; the throw
    // sits in the lookup by id.
    std::vector<TestFileInfo> fetchAll(bool) const override { return {}; }
    std::optional<TestFileInfo> fetch(const Uuid& id) const override {
        if (failing) throw std::runtime_error("store unavailable");
        const auto it = records.find(id);
        if (it == records.end()) return std::nullopt;
        return it->second;
    }
    std::optional<TestFileInfo> findByChecksum(const Uuid&, const std::string&) const override { return std::nullopt; }
    // Insert and save do the same here: a record with a known id is replaced without an error, and
    // an unknown one is added.
    void insert(const TestFileInfo& info) override { records[info.id] = info; }
    void save(const TestFileInfo& info) override { records[info.id] = info; }
    // Accepts the call and drops it, so a stored record keeps its path. A test that needs a local
    // file sets localFilePath before it inserts the record.
    void attachLocalFile(const Uuid&, std::optional<std::string>, std::optional<TimePoint>) override {}
    void remove(const Uuid& id) override { records.erase(id); }

    std::map<Uuid, TestFileInfo> records;
    bool failing = false;
};

class FakeFileStorage final : public FileStorageService {
public:
    // The given folder becomes the storage root and its Logs subfolder takes the logs, so both
    // stay inside the folder of the test.
    explicit FakeFileStorage(const std::filesystem::path& folder) : FileStorageService(folder, folder / "Logs") {}
};

} // namespace kelvora::testing
