#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>

#include <QObject>
#include <QString>

#include "telemetry/FeedbackApiClient.h"
#include "telemetry/EventTracker.h"
#include "ui/base/UiPoster.h"

namespace kelvora::ui {

class WorkExecutor;

// The feedback form's model: category, message, optional rating, the send and its outcome.
// The send runs on the executor and is not tied to the sheet: closing the sheet while it runs
// cancels nothing, and its outcome is still logged and, on success, tracked. UI thread only.
class FeedbackSheetViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr std::size_t maximumCharacters = 2000;

    struct Dependencies {
        WorkExecutor& executor;
        // Blocking: posts the report.
        std::function<FeedbackSubmitResponse(const FeedbackSubmitRequest&)> submit;
        // The last preflight report's payload, none before the first report.
        std::function<std::optional<AnyCodableValue::Object>()> preflightProvider;
        // The usage event of a success; may run on a worker.
        std::function<void(UsageEventType, const std::map<std::string, std::string>&)> track;
        std::optional<std::string> appVersion;  // "unknown" when none
        std::string osVersion;
    };

    explicit FeedbackSheetViewModel(Dependencies deps, QObject* parent = nullptr);
    ~FeedbackSheetViewModel() override;

    FeedbackCategory category() const { return category_; }
    void setCategory(FeedbackCategory category);
    const QString& body() const { return body_; }
    void setBody(const QString& body);
    const std::optional<int>& rating() const { return rating_; }
    // Star k: sets k, or clears when k is the rating already.
    void tapStar(int k);
    void clearRating();

    bool isSubmitting() const { return submitting_; }
    bool submitted() const { return submitted_; }
    const std::optional<QString>& error() const { return error_; }
    const std::string& appVersion() const { return appVersion_; }
    const std::string& osVersion() const { return deps_.osVersion; }

    // User-perceived characters of the untrimmed message.
    std::size_t characterCount() const;
    bool overLimit() const { return characterCount() > maximumCharacters; }
    // A message that is not blank and not over the limit.
    bool canSubmit() const;
    // The report of the form as it stands, preflight read now.
    FeedbackSubmitRequest makeRequest() const;
    // Does nothing unless canSubmit and no send runs.
    void submit();

Q_SIGNALS:
    void changed();

private:
    void notify() { Q_EMIT changed(); }

    Dependencies deps_;
    std::string appVersion_;
    UiPoster poster_{this};
    // Read by a send in flight when its answer comes: the category held then.
    std::shared_ptr<std::atomic<FeedbackCategory>> liveCategory_;
    FeedbackCategory category_ = FeedbackCategory::bug;
    QString body_;
    std::optional<int> rating_;
    bool submitting_ = false;
    bool submitted_ = false;
    std::optional<QString> error_;
};

} // namespace kelvora::ui
