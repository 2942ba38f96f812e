/*
 * Holds the form's state on the UI thread and sends it from a worker. Setters that change
 * something emit changed(), on which the view re-reads the model. submit() freezes the form into a
 * request, runs the blocking call on the executor and posts the outcome back through the poster.
 * The category is the one piece of form state the worker reads live, which is why it has an atomic
 * twin.
 */
#include "ui/feedback/FeedbackSheetViewModel.h"

#include <atomic>
#include <exception>

#include "support/AppLogger.h"
#include "support/Text.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora::ui {

// appVersion_ reads deps_, not the moved-from parameter. This needs deps_ to stay declared before
// appVersion_ in the class.
FeedbackSheetViewModel::FeedbackSheetViewModel(Dependencies deps, QObject* parent)
    : QObject(parent), deps_(std::move(deps)), appVersion_(deps_.appVersion.value_or("unknown")),
      liveCategory_(std::make_shared<std::atomic<FeedbackCategory>>(FeedbackCategory::bug)) {}

FeedbackSheetViewModel::~FeedbackSheetViewModel() = default;

void FeedbackSheetViewModel::setCategory(FeedbackCategory category) {
    if (category == category_) return;
    category_ = category;
    // Keeps the worker's copy in step with category_; both start as bug.
    liveCategory_->store(category);
    notify();
}

void FeedbackSheetViewModel::setBody(const QString& body) {
    if (body == body_) return;
    body_ = body;
    notify();
}

void FeedbackSheetViewModel::tapStar(int k) {
    if (k < 1 || k > 5) return;
    // With a rating of 3, tapping star 3 clears it and tapping star 4 makes it 4.
    rating_ = rating_ == k ? std::nullopt : std::optional<int>(k);
    notify();
}

void FeedbackSheetViewModel::clearRating() {
    if (!rating_) return;
    rating_.reset();
    notify();
}

// Counts grapheme clusters, not bytes or UTF-16 units, so an emoji built from several code points
// counts once.
std::size_t FeedbackSheetViewModel::characterCount() const { return text::graphemeCount(body_.toStdString()); }

bool FeedbackSheetViewModel::canSubmit() const { return !body_.trimmed().isEmpty() && !overLimit(); }

FeedbackSubmitRequest FeedbackSheetViewModel::makeRequest() const {
    FeedbackSubmitRequest request;
    request.category = category_;
    request.body = body_.toStdString();
    request.rating = rating_;
    request.appVersion = appVersion_;
    request.osVersion = deps_.osVersion;
    if (deps_.preflightProvider) request.preflight = deps_.preflightProvider();
    return request;
}

void FeedbackSheetViewModel::submit() {
    if (!canSubmit() || submitting_) return;
    // Set before the work is queued, so a second click is turned away by the check above.
    submitting_ = true;
    error_.reset();
    notify();
    // Built before the wait: edits made while sending do not change the report in flight.
    auto request = makeRequest();
    // The job carries its own copies of the functions and the shared category because the model
    // may be destroyed while it runs. It must not touch `this` outside the posted lambda.
    deps_.executor.submit("feedback.submit", [handle = poster_.handle(), this, request = std::move(request),
                                              submitFn = deps_.submit, track = deps_.track, live = liveCategory_] {
        const AppLogger logger("FeedbackSheetViewModel");
        std::optional<QString> failure;
        try {
            const auto response = submitFn(request);
            // May differ from request.category if the user changed the selection while the report
            // was being sent.
            const auto category = std::string(toRaw(live->load()));
            logger.info("Feedback submitted: id=" + (response.feedbackId ? response.feedbackId->toString() : std::string()) +
                        ", category=" + category);
            if (track) track(UsageEventType::feedbackSubmitted, {{"category", category}});
        } catch (const FeedbackApiError& e) {
            logger.warning(std::string("Feedback submit failed: ") + e.what());
            failure = QString::fromStdString(e.what());
        } catch (const std::exception& e) {
            logger.warning(std::string("Feedback submit unexpected error: ") + e.what());
            failure = QString::fromStdString(e.what());
        }
        // Back to the UI thread, where the members may be written. A failure leaves submitted_
        // false and the text untouched, so the same form can be sent again.
        handle.post([this, failure] {
            if (failure) error_ = failure;
            else submitted_ = true;
            submitting_ = false;
            notify();
        });
    });
}

} // namespace kelvora::ui
