#pragma once

#include <functional>
#include <optional>

#include <QString>
#include <QWidget>

#include "artifacts/model/LocalOnlyReason.h"
#include "artifacts/upload/SessionUploadIconState.h"
#include "support/Clock.h"
#include "support/Uuid.h"

class QPushButton;

namespace kelvora::ui {

// The prompt through which the tester uploads by hand a session whose artifacts stayed local,
// or retries one that did not finish: why it was not uploaded, the last failure, and the
// upload. It never closes itself: the host closes it from `onCancel` or when the upload ends.
class ManualUploadActionView : public QWidget {
public:
    // Runs the upload and calls `finished` on the UI thread once it has returned.
    using Upload = std::function<void(std::function<void()> finished)>;

    ManualUploadActionView(Uuid sessionId, LocalOnlyReason reason, Upload onUpload, std::function<void()> onCancel,
                           std::optional<UploadFailureDetail> failureDetail, TimePoint now, QWidget* parent = nullptr);

    static QString title(LocalOnlyReason reason);
    static QString explanation(LocalOnlyReason reason);
    // "Last attempt failed:" or "Last attempt failed " + the time relative to `now` + ":".
    static QString lastAttemptLabel(const UploadFailureDetail& detail, TimePoint now);

    bool inProgress() const { return inProgress_; }
    // The upload button's action; nothing while one runs or where nothing can be uploaded.
    void upload();
    void cancel();

private:
    void setInProgress(bool value);

    Uuid sessionId_;
    LocalOnlyReason reason_;
    Upload onUpload_;
    std::function<void()> onCancel_;
    bool inProgress_ = false;
    QPushButton* uploadButton_ = nullptr;
};

} // namespace kelvora::ui
