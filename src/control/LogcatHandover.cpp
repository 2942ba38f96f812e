#include "control/LogcatHandover.h"

namespace kelvora {

namespace {

class NoLogcatManager final : public LogcatHandover {
public:
    bool hasCapture(const Uuid&) const override { return false; }
    bool isStreamLive(const Uuid&) const override { return false; }
    void expectStreamEnd(const Uuid&) override {}
    void forgetExpectedStreamEnd(const Uuid&) override {}
    void restartCapture(const Uuid&, const std::optional<std::string>&, const std::optional<std::string>&,
                        const RunText&) override {}
    void pauseAppScopedCapture(const Uuid&, const RunText&) override {}
};

} // namespace

std::shared_ptr<LogcatHandover> LogcatHandover::none() {
    // One stateless instance serves all callers; the static's initialisation is thread-safe.
    static const auto instance = std::make_shared<NoLogcatManager>();
    return instance;
}

} // namespace kelvora
