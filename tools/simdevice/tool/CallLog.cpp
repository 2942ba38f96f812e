/*
 * Turns one tool call into a JSON line and appends it to a log in the scenario directory, under a
 * lock so that tools running in parallel do not mix their lines.
 */
#include "simdevice/tool/CallLog.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>

namespace kelvora::fakes {

using nlohmann::json;

const std::vector<std::string>& recordedEnvironment() {
    static const std::vector<std::string> names = {
        "DEVELOPER_DIR", "ANDROID_SDK_ROOT", "ANDROID_HOME", "ANDROID_AVD_HOME",
        "ANDROID_USER_HOME", "ANDROID_SERIAL", "HOME", "PATH", "TMPDIR", "LANG"};
    return names;
}

void appendCallLog(const ToolCall& call, const std::string& answer) {
    json env = json::object();
    // A copy, so that the scenario's extra names apply to this call and leave the shared static
    // list unchanged.
    std::vector<std::string> names = recordedEnvironment();
    if (call.scenario.contains("logEnv") && call.scenario["logEnv"].is_array()) {
        for (const json& n : call.scenario["logEnv"]) {
            if (n.is_string()) names.push_back(n.get<std::string>());
        }
    }
    for (const std::string& name : names) {
        // Unset variables are left out, which keeps them distinct from variables set to an empty
        // string.
        if (const char* value = std::getenv(name.c_str())) env[name] = value;
    }
    std::error_code ec;
    json record = {{"tool", call.tool},
                   {"args", call.args},
                   {"env", env},
                   {"stdin", call.stdinData},
                   {"cwd", std::filesystem::current_path(ec).string()},
                   {"pid", static_cast<long>(getpid())},
                   {"timeMs", nowMs()},
                   {"answer", answer}};
    // Arguments and stdin may hold bytes that are not UTF-8, on which dump would throw by default;
    // they are replaced instead. Newlines inside values are escaped, so a record stays on one
    // line.
    std::string line = record.dump(-1, ' ', false, json::error_handler_t::replace) + "\n";
    std::filesystem::path path =
        call.scenarioDir / call.scenario.value("callLog", std::string("calls.jsonl"));
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A log that cannot be opened is skipped silently, and the call goes on.
    if (fd < 0) return;
    flock(fd, LOCK_EX);
    writeAll(fd, line);
    flock(fd, LOCK_UN);
    ::close(fd);
}

} // namespace kelvora::fakes
