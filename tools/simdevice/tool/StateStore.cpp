#include "simdevice/tool/StateStore.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

namespace kelvora::fakes {

using nlohmann::json;

StateStore::StateStore(const ToolCall& call) : dir_(call.stateDir) {
    // A long-running fake outliving its test must not bring the removed folder back.
    if (!std::filesystem::exists(call.scenarioDir)) throw ScenarioError("the scenario folder " + call.scenarioDir.string() + " is gone");
    std::error_code ec;
    std::filesystem::create_directories(dir_, ec);
    std::filesystem::path lockPath = dir_ / "state.lock";
    lockFd_ = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd_ < 0) throw ScenarioError("cannot open " + lockPath.string() + ": " + std::strerror(errno));
    while (flock(lockFd_, LOCK_EX) != 0) {
        if (errno != EINTR) throw ScenarioError("cannot lock " + lockPath.string());
    }
    std::ifstream in(dir_ / "state.json", std::ios::binary);
    if (in) {
        std::stringstream buffer;
        buffer << in.rdbuf();
        try {
            state_ = json::parse(buffer.str());
        } catch (const json::parse_error&) {
            state_ = json();
        }
    }
    if (!state_.is_object()) state_ = initialState(call.scenario);
}

StateStore::~StateStore() {
    if (lockFd_ >= 0) {
        flock(lockFd_, LOCK_UN);
        ::close(lockFd_);
    }
}

void StateStore::save() {
    std::filesystem::path tmp = dir_ / ("state.json.tmp" + std::to_string(getpid()));
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << state_.dump();
    }
    std::filesystem::rename(tmp, dir_ / "state.json");
}

} // namespace kelvora::fakes
