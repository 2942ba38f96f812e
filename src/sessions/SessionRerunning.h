#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "devices/android/avd/AvdInfo.h"
#include "devices/ios/SimulatorInfo.h"
#include "support/Uuid.h"

namespace kelvora {

struct TestSession;

// The "Run Again" sheet as the session coordinator drives it. The run queue implements it;
// the composition root hands it in.
class SessionRerunning {
public:
    using ScriptNeedsAdbRootProvider = std::function<bool(const std::optional<Uuid>&)>;
    using AvailableAvdsProvider = std::function<std::vector<AvdInfo>()>;
    using AvailableSimulatorsProvider = std::function<std::vector<SimulatorInfo>()>;

    virtual ~SessionRerunning() = default;

    virtual void setScriptNeedsAdbRootProvider(ScriptNeedsAdbRootProvider provider) = 0;
    virtual void setAvailableAvdsProvider(AvailableAvdsProvider provider) = 0;
    virtual void setAvailableSimulatorsProvider(AvailableSimulatorsProvider provider) = 0;
    virtual void setReporters(std::function<void(const std::string&)> onError, std::function<void()> onSessionsChanged) = 0;
    // Fills the sheet from the session and shows it.
    virtual void presentRerunSheet(const TestSession& session) = 0;
};

} // namespace kelvora
