#include <fcntl.h>
#include <unistd.h>

#include "preparation/LogcatManager.h"
#include "preparation/android/AvdPipelineStepRunner.h"

namespace kelvora {

void AvdPipelineStepRunner::startLogcatCapture(const Uuid& sessionId, const std::string& adbPath,
                                               const std::optional<std::string>& serial,
                                               const std::filesystem::path& captureFileURL,
                                               const RunLogTarget& logFileURL, LogcatManager& manager,
                                               int step, const std::optional<std::string>& pid,
                                               const std::optional<std::filesystem::path>& sessionLogURL) const {
    const std::string pidSuffix = pid ? ", pid=" + *pid : std::string();
    const auto fileName = captureFileURL.filename().string();
    log_.info(stepMarker(step) + "] Starting logcat → " + fileName + pidSuffix);
    event(logFileURL, std::nullopt, LogLevel::info, "LOGCAT STARTED — file=%@%@", {fileName, pidSuffix});
    // Exclusive creation: an existing capture is kept and appended to.
    if (const int fd = ::open(captureFileURL.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644); fd >= 0)
        ::close(fd);
    manager.startLogcat(sessionId, adbPath, captureFileURL, serial, pid, sessionLogURL ? sessionLogURL : logFileURL);
}

} // namespace kelvora
