/*
 * Turns one stored test case record into what the detail window shows and offers. The constructor
 * and refresh both end up in derive, which decodes the script once, so the step getters never
 * parse. canPromote and lifecycle read the current record on each call and combine it with the
 * given callbacks.
 */
#include "ui/testcases/TestCaseDetailModel.h"

#include <algorithm>
#include <utility>

#include "catalog/TestCaseJSONExport.h"
#include "support/Text.h"

namespace kelvora::ui {

TestCaseDetailModel::TestCaseDetailModel(TestCase testCase, std::optional<std::string> currentUserID,
                                         Actions actions, QObject* parent)
    : QObject(parent), testCase_(std::move(testCase)), currentUserID_(std::move(currentUserID)),
      actions_(std::move(actions)) {
    derive();
}

// An equal record returns early, so changed is emitted for real differences only and listeners do
// not rebuild for nothing.
void TestCaseDetailModel::refresh(const std::optional<TestCase>& latest) {
    if (!latest || *latest == testCase_) return;
    testCase_ = *latest;
    derive();
    Q_EMIT changed();
}

void TestCaseDetailModel::derive() {
    auto decoded = ScriptStep::decodeSteps(testCase_.testScript);
    unreadableReason_ = decoded.isUndecodable() ? std::optional<std::string>(decoded.reason) : std::nullopt;
    // Copied before the move below takes decoded.steps; the export writes this list, without the
    // preview's added preflight step.
    storedSteps_ = decoded.steps;
    hasStoredSteps_ = !storedSteps_.empty();
    previewSteps_ = ScriptStep::ensurePreflightFirst(std::move(decoded.steps));
}

bool TestCaseDetailModel::canPromote() const {
    // An empty user id never counts as the owner, even when ownerID is empty as well.
    return currentUserID_ && !currentUserID_->empty() && testCase_.ownerID == currentUserID_ &&
           testCase_.status() == TestEntityStatus::draft && actions_.onPromoteToReady && !testCase_.isArchived;
}

TestCaseDetailModel::Lifecycle TestCaseDetailModel::lifecycle() const {
    if (testCase_.isArchived) return actions_.onUnarchive ? Lifecycle::unarchive : Lifecycle::none;
    // Without an application it cannot be archived, only deleted.
    if (!testCase_.applicationId) return actions_.onDelete ? Lifecycle::deleteBroken : Lifecycle::none;
    return actions_.onArchive ? Lifecycle::archive : Lifecycle::none;
}

// With limits 586 and 310, width 586 is wide, 585 medium and 309 narrow.
TestCaseDetailModel::Arrangement TestCaseDetailModel::arrangementFor(int width, int wideWidth, int mediumWidth) {
    if (width >= wideWidth) return Arrangement::wide;
    if (width >= mediumWidth) return Arrangement::medium;
    return Arrangement::narrow;
}

std::string TestCaseDetailModel::exportDocument() const {
    return exportTestCaseJSON(testCase_.title, testCase_.testDescription, storedSteps_);
}

// " Login: a/b " gives "Login- a-b.json".
std::string TestCaseDetailModel::suggestedFileName(const std::string& title) {
    auto name = text::trimWhitespaceAndNewlines(title);
    if (name.empty()) name = "test-case";
    std::replace(name.begin(), name.end(), '/', '-');
    std::replace(name.begin(), name.end(), ':', '-');
    return name + ".json";
}

} // namespace kelvora::ui
