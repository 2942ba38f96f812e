/*
 * Resolves Android tool paths by trying sources in a fixed order and tagging most results with the
 * source that won. Each look-up reads an override first; the adb, emulator and build-tools
 * look-ups end there even when the override is unusable, so a bad choice shows up instead of being
 * replaced silently. Without an override of their own, the tool look-ups build on locateSdkRoot,
 * and toolEnvironment joins the results into variables for child processes. The only state shared
 * between calls is the last adb outcome, kept to limit logging.
 */
#include "devices/android/AndroidSDKLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>

#include <pwd.h>
#include <unistd.h>

#include "platform/process/ToolPaths.h"
#include "platform/process/ToolchainOverrideState.h"
#include "support/AppLogger.h"
#include "support/UserDefaults.h"

namespace kelvora {

namespace {

const AppLogger& androidSDKLocatorLog() {
    static const AppLogger logger("AndroidSDKLocator");
    return logger;
}

// The error_code overload reports a failed check as false instead of throwing. An empty path
// counts as missing, which lets callers pass an unset variable straight in. It tells neither a
// file from a folder nor whether a file can be executed.
bool exists(const std::string& path) {
    std::error_code ec;
    return !path.empty() && std::filesystem::exists(path, ec);
}

std::string nonEmptyVariable(const AndroidSDKLocator::Environment& env, const std::string& name) {
    const auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
}

// What adb's look-up found last, process-wide: its log line is written once per change, not at
// each of the many look-ups a poll makes.
void noteAdbOutcome(const std::string& outcome, const std::function<void()>& log) {
    // Successful look-ups must be recorded too, even with nothing to log: after missing, found,
    // missing, the second loss differs from the last outcome and is logged again.
    static std::mutex mutex;
    static std::string last;
    {
        std::lock_guard lock(mutex);
        if (outcome == last) return;
        last = outcome;
    }
    // Runs after the lock is released, so other look-ups do not wait for the log write. An empty
    // function means the outcome is only remembered.
    if (log) log();
}

// The distribution's SDK folder (Debian's android-sdk package).
const std::vector<std::string> kSystemSdkRoots{"/usr/lib/android-sdk"};

} // namespace

// The pointer in Sources is not owned: the settings object a caller hands in must outlive this
// locator.
const UserDefaults& AndroidSDKLocator::defaults() const {
    return sources_.defaults ? *sources_.defaults : UserDefaults::standard();
}

// Returns a copy, which toolEnvironment is free to change. A given but empty map still replaces
// the process environment, because the test is whether the optional is set.
AndroidSDKLocator::Environment AndroidSDKLocator::environment() const {
    return sources_.environment ? *sources_.environment : ShellProcessRunner::processEnvironment();
}

std::string AndroidSDKLocator::home() const { return sources_.homeDirectory ? *sources_.homeDirectory : realHomeDirectory(); }

std::vector<std::string> AndroidSDKLocator::systemSdkRoots() const {
    return sources_.systemSdkRoots ? *sources_.systemSdkRoots : kSystemSdkRoots;
}

std::string AndroidSDKLocator::realHomeDirectory() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when it has no fixed limit, hence the 16384-byte fallback.
    std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r returns 0 also when the user has no entry, and only the null result pointer tells
    // the two apart. The strings of the entry lie in the buffer, so the folder is copied into a
    // string before the buffer goes away.
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
        *found->pw_dir) {
        std::string dir(found->pw_dir);
        androidSDKLocatorLog().debug("  [Home] getpwuid -> " + dir);
        return dir;
    }
    const char* reported = std::getenv("HOME");
    std::string path = reported ? reported : "";
    // Keeps what comes before the marker: "/Users/kim/Library/Containers/app/Data" becomes
    // "/Users/kim".
    if (const auto marker = path.find("/Library/Containers/"); marker != std::string::npos) {
        auto real = path.substr(0, marker);
        androidSDKLocatorLog().info("  [Home] Parsed from container path -> " + real);
        return real;
    }
    androidSDKLocatorLog().warning("  [Home] Could not resolve real home, using sandboxed: " + path);
    return path;
}

ResolvedToolPath AndroidSDKLocator::locateSdkRoot() const {
    // The override is returned without checking that it exists, unlike the two variables below,
    // which are passed over when their folder is missing.
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidSdkPathKey, defaults()); o.isActive())
        return {o.path(), ToolchainPathSource::manualOverride()};
    const auto env = environment();
    for (const std::string name : {"ANDROID_SDK_ROOT", "ANDROID_HOME"}) {
        const auto value = nonEmptyVariable(env, name);
        if (exists(value)) return {value, ToolchainPathSource::environmentVariable(name)};
    }
    const auto userSdk = home() + "/Android/Sdk";
    if (!exists(userSdk))
        for (const auto& root : systemSdkRoots())
            if (exists(root)) return {root, ToolchainPathSource::defaultLocation()};
    // May name a folder that does not exist, so that callers still have a path to build on and to
    // show in their log lines.
    return {userSdk, ToolchainPathSource::defaultLocation()};
}

std::vector<std::string> AndroidSDKLocator::knownAdbPaths() const {
    std::vector<std::string> paths{home() + "/Android/Sdk/platform-tools/adb"};
    const auto searchPath = ToolPaths::searchPath(environment());
    std::size_t start = 0;
    // The comparison includes the size so that text after the last colon is handled; end then
    // equals the size, and start moves past it and ends the loop. Empty and relative entries are
    // skipped: "/usr/bin:bin:/opt/" adds "/usr/bin/adb" and "/opt/adb".
    while (start <= searchPath.size()) {
        auto end = searchPath.find(':', start);
        if (end == std::string::npos) end = searchPath.size();
        auto dir = searchPath.substr(start, end - start);
        if (!dir.empty() && dir.front() == '/') {
            if (dir.back() != '/') dir += '/';
            paths.push_back(dir + "adb");
        }
        start = end + 1;
    }
    for (const auto& root : systemSdkRoots()) paths.push_back(root + "/platform-tools/adb");
    return paths;
}

ResolvedToolPath AndroidSDKLocator::locateAdb() const {
    const auto& store = defaults();
    // The adb override outranks the SDK override. The empty path returned for an unusable one
    // still carries the manual source, so a caller can tell a bad setting from an adb that was not
    // found.
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidAdbPathKey, store); o.isActive()) {
        if (ToolPaths::isExecutableFile(o.path())) {
            noteAdbOutcome(o.path(), {});
            return {o.path(), ToolchainPathSource::manualOverride()};
        }
        noteAdbOutcome("bad override " + o.path(), [&] {
            androidSDKLocatorLog().warning("  [SDK] adb override " + o.path() + " is not an executable file");
        });
        return {"", ToolchainPathSource::manualOverride()};
    }
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidSdkPathKey, store); o.isActive()) {
        const auto adb = o.path() + "/platform-tools/adb";
        if (ToolPaths::isExecutableFile(adb)) {
            noteAdbOutcome(adb, {});
            return {adb, ToolchainPathSource::manualOverride()};
        }
        noteAdbOutcome("bad SDK override " + o.path(), [&] {
            androidSDKLocatorLog().warning("  [SDK] override " + o.path() + " has no usable platform-tools/adb");
        });
        return {"", ToolchainPathSource::manualOverride()};
    }
    // Neither override was active when read above, so the root normally comes from a variable or a
    // default location, and adb found under it inherits that source.
    const auto root = locateSdkRoot();
    if (const auto adb = root.path + "/platform-tools/adb"; ToolPaths::isExecutableFile(adb)) {
        noteAdbOutcome(adb, {});
        return {adb, root.source};
    }
    // Reached when the chosen root has no executable adb, for example when ANDROID_HOME holds only
    // the emulator. The candidates may repeat that root, which costs just one more file check.
    for (const auto& candidate : knownAdbPaths()) {
        if (ToolPaths::isExecutableFile(candidate)) {
            noteAdbOutcome(candidate, [&] {
                androidSDKLocatorLog().info("  [SDK] adb not in " + root.path + ", using " + candidate);
            });
            return {candidate, ToolchainPathSource::defaultLocation()};
        }
    }
    noteAdbOutcome("missing in " + root.path, [&] {
        androidSDKLocatorLog().warning("  [SDK] adb not found in " + root.path + " nor in any known location");
    });
    return {"", ToolchainPathSource::defaultLocation()};
}

ResolvedToolPath AndroidSDKLocator::locateEmulator() const {
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidEmulatorPathKey, defaults());
        o.isActive()) {
        // An override has to be an executable file, while the path derived from the SDK root below
        // only has to exist.
        if (ToolPaths::isExecutableFile(o.path())) return {o.path(), ToolchainPathSource::manualOverride()};
        androidSDKLocatorLog().warning("  [SDK] emulator override " + o.path() + " is not an executable file");
        return {"", ToolchainPathSource::manualOverride()};
    }
    const auto derived = locateSdkRoot().path + "/emulator/emulator";
    if (exists(derived)) return {derived, ToolchainPathSource::derivedFromRoot()};
    if (auto onPath = ToolPaths::findExecutable("emulator", ToolPaths::searchPath(environment())); !onPath.empty())
        return {onPath, ToolchainPathSource::defaultLocation()};
    // Nothing was found, yet the expected path is returned rather than an empty one. A non-empty
    // path from here is therefore no proof of an emulator; existingEmulatorPath adds that check.
    return {derived, ToolchainPathSource::derivedFromRoot()};
}

std::optional<std::string> AndroidSDKLocator::existingEmulatorPath() const {
    const auto located = locateEmulator();
    if (exists(located.path)) return located.path;
    // The path is empty only after a rejected override, hence the substitute wording.
    androidSDKLocatorLog().warning("  [SDK] emulator not found at " + (located.path.empty() ? std::string("the chosen override") : located.path));
    return std::nullopt;
}

// Walks both names together, taking a pair of digit runs as numbers and other characters as
// unsigned bytes. In "9.0.0" against "34.0.0" the first runs have one and two digits, so the
// result is -1, where plain text order would put "9" last.
int AndroidSDKLocator::compareNumeric(std::string_view a, std::string_view b) {
    auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            // Leading zeros are skipped before lengths are compared, so "034" equals "34". With
            // equal lengths, text order is number order, and no conversion is made that a long run
            // could overflow.
            auto si = i, sj = j;
            while (si < a.size() && a[si] == '0') ++si;
            while (sj < b.size() && b[sj] == '0') ++sj;
            auto ei = si, ej = sj;
            while (ei < a.size() && isDigit(a[ei])) ++ei;
            while (ej < b.size() && isDigit(b[ej])) ++ej;
            if (ei - si != ej - sj) return ei - si < ej - sj ? -1 : 1;
            if (const int c = a.substr(si, ei - si).compare(b.substr(sj, ej - sj)); c != 0) return c < 0 ? -1 : 1;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return static_cast<unsigned char>(a[i]) < static_cast<unsigned char>(b[j]) ? -1 : 1;
            ++i;
            ++j;
        }
    }
    // One name is used up and equal so far, so the one with characters left is greater: "34.0.0"
    // ranks above "34.0".
    if (i < a.size()) return 1;
    if (j < b.size()) return -1;
    return 0;
}

std::optional<std::string> AndroidSDKLocator::findBuildTool(std::string_view tool, const std::string& buildToolsFolder) {
    std::vector<std::string> names;
    std::error_code ec;
    std::filesystem::directory_iterator it(buildToolsFolder, ec);
    if (ec) {
        androidSDKLocatorLog().warning("  [SDK] build-tools directory not found at " + buildToolsFolder);
        return std::nullopt;
    }
    // Stepping with increment(ec) avoids the exception a range-based loop could throw. When
    // reading fails midway, the names gathered so far are still searched.
    for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
        if (ec) break;
        names.push_back(it->path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted highest version first. Stray files
    // need no filter, because no tool path exists below them.
    std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return compareNumeric(a, b) > 0; });
    // A newer folder without the tool does not end the search: if "35.0.0" lacks aapt2 and
    // "34.0.0" holds it, the latter is returned.
    for (const auto& name : names) {
        const auto candidate = buildToolsFolder + "/" + name + "/" + std::string(tool);
        if (exists(candidate)) {
            androidSDKLocatorLog().debug("  [SDK] Found " + std::string(tool) + " at " + candidate);
            return candidate;
        }
    }
    androidSDKLocatorLog().warning("  [SDK] " + std::string(tool) + " not found in any build-tools version");
    return std::nullopt;
}

std::optional<std::string> AndroidSDKLocator::locateBuildTool(std::string_view tool) const {
    const std::string name(tool);
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidBuildToolsPathKey, defaults());
        o.isActive()) {
        // The override may be a single version folder or the folder of all versions, so the tool
        // is looked for directly inside it before its subfolders are searched.
        if (const auto direct = o.path() + "/" + name; exists(direct)) {
            androidSDKLocatorLog().debug("  [SDK] " + name + " from the override folder: " + direct);
            return direct;
        }
        if (auto found = findBuildTool(tool, o.path())) {
            androidSDKLocatorLog().debug("  [SDK] " + name + " from the override's versions: " + *found);
            return found;
        }
        androidSDKLocatorLog().warning("  [SDK] build-tools override " + o.path() + " contains no " + name);
        return std::nullopt;
    }
    return findBuildTool(tool, locateSdkRoot().path + "/build-tools");
}

ResolvedToolPath AndroidSDKLocator::locateAvdHome(const Environment& env) const {
    if (const auto o = ToolchainOverrideState::read(ToolchainOverrideState::androidAvdHomeKey, defaults()); o.isActive())
        return {o.path(), ToolchainPathSource::manualOverride()};
    if (const auto avdHome = nonEmptyVariable(env, "ANDROID_AVD_HOME"); exists(avdHome))
        return {avdHome, ToolchainPathSource::environmentVariable("ANDROID_AVD_HOME")};
    // The emptiness test matters here because of the suffix: an unset variable would otherwise
    // turn into a check of "/avd" at the file system root.
    if (const auto userHome = nonEmptyVariable(env, "ANDROID_USER_HOME"); !userHome.empty() && exists(userHome + "/avd"))
        return {userHome + "/avd", ToolchainPathSource::environmentVariable("ANDROID_USER_HOME")};
    return {home() + "/.android/avd", ToolchainPathSource::defaultLocation()};
}

bool AndroidSDKLocator::isSdkRoot(const std::string& folder) {
    return exists(folder + "/platform-tools/adb") || exists(folder + "/emulator/emulator");
}

AndroidSDKLocator::Environment AndroidSDKLocator::toolEnvironment() const {
    auto env = environment();
    const auto h = home();
    const auto root = locateSdkRoot().path;
    auto path = root + "/emulator:" + root + "/platform-tools:/usr/local/bin:/usr/bin:/bin";
    // The inherited PATH has to be read before it is overwritten below. An empty one is left out,
    // since a trailing colon would add an empty entry, which is commonly taken as the current
    // folder.
    if (const auto inherited = nonEmptyVariable(env, "PATH"); !inherited.empty()) path += ":" + inherited;
    const auto avdHome = locateAvdHome(env).path;
    env["HOME"] = h;
    env["PATH"] = path;
    // Both variables get the same root, so a tool sees one SDK whichever of them it reads, even
    // when the inherited values differed.
    env["ANDROID_SDK_ROOT"] = root;
    env["ANDROID_HOME"] = root;
    env["ANDROID_AVD_HOME"] = avdHome;
    return env;
}

} // namespace kelvora
