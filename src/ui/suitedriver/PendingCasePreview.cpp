/*
 * Shows a queued test case before it has a session, in three side-by-side columns: a card of run
 * details, the script steps and an empty log. The constructor makes a session value marked as
 * created, wraps the queued case in a one-entry repository, and lets the live session's own model
 * load the steps. The steps and log columns are built on that model, while the card reads the two
 * stored values. Repository, model and columns depend on each other in that order, so they are
 * torn down in reverse.
 */
#include "ui/suitedriver/PendingCasePreview.h"

#include <stdexcept>
#include <utility>

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSplitter>
#include <QVBoxLayout>

#include "domain/TestSession.h"
#include "persistence/TestCaseRepositoryProtocol.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"
#include "ui/livesession/ScriptStepsColumn.h"
#include "ui/livesession/SessionDriverViewModel.h"
#include "ui/livesession/SessionLogColumn.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

namespace {

// A shorter caption still fills this width, so values in successive rows start at the same x; a
// longer one shifts only its own value.
constexpr int captionMinimumWidth = 78;

// A caption in its column of at least 78 points and a value of at most two lines.
QWidget* detailRow(const QString& caption, const QString& value, const QString& name, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto* captionLabel = new QLabel(caption, row);
    captionLabel->setObjectName(name + QStringLiteral("Caption"));
    captionLabel->setFont(Theme::font(TextStyle::caption));
    captionLabel->setMinimumWidth(captionMinimumWidth);
    captionLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Theme::follow(captionLabel, [captionLabel] { Theme::setForeground(captionLabel, Theme::style(Hierarchy::secondary)); });
    auto* valueLabel = new QLabel(value, row);
    valueLabel->setObjectName(name);
    valueLabel->setFont(Theme::font(TextStyle::callout));
    valueLabel->setWordWrap(true);
    valueLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Wrapping alone would let a long name grow without limit. With a line spacing of 17 the label
    // stops at 34 pixels and further lines are cut off.
    valueLabel->setMaximumHeight(2 * QFontMetrics(valueLabel->font()).lineSpacing());
    layout->addWidget(captionLabel, 0, Qt::AlignTop);
    layout->addWidget(valueLabel, 1);
    return row;
}

// A titled box with a symbol, filling the card's width.
QFrame* previewBox(const QString& title, const char* symbol, const QString& name, QWidget* parent,
                   QVBoxLayout** content) {
    // The box gets a header row and an inner layout below it. That inner layout is handed back
    // through content, which must not be null, and stays owned by the box.
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setFrameShape(QFrame::StyledPanel);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    header->addWidget(testfiles::symbolLabel(symbol, testfiles::secondaryColor, TextStyle::headline));
    auto* titleLabel = new QLabel(title, box);
    titleLabel->setObjectName(name + QStringLiteral("Title"));
    titleLabel->setFont(Theme::font(TextStyle::headline));
    header->addWidget(titleLabel, 1);
    layout->addLayout(header);
    *content = new QVBoxLayout;
    (*content)->setContentsMargins(0, 4, 0, 4);
    (*content)->setSpacing(4);
    layout->addLayout(*content);
    return box;
}

} // namespace

// Serves the queued copy of the test case to the steps model; the preview never writes.
class PendingCasePreview::OneCaseRepository final : public TestCaseRepositoryProtocol {
public:
    explicit OneCaseRepository(TestCase testCase) : testCase_(std::move(testCase)) {}
    std::vector<TestCase> fetchAll(bool) const override { return {testCase_}; }
    // An id other than the queued case's yields no value rather than an error.
    std::optional<TestCase> fetch(const Uuid& id) const override {
        return id == testCase_.id ? std::optional(testCase_) : std::nullopt;
    }
    void insert(const TestCase&) override { refuse(); }
    void save(const TestCase&) override { refuse(); }
    void setArchived(const Uuid&, bool, std::optional<TimePoint>, std::optional<std::string>) override { refuse(); }
    void remove(const Uuid&) override { refuse(); }

private:
    // The writing methods all end here, so a write attempted through the model throws instead of
    // being lost silently.
    [[noreturn]] static void refuse() { throw std::logic_error("The case preview is read-only."); }
    TestCase testCase_;
};

// queueItem_ is declared before testCases_ and so is initialised first; the repository has to copy
// from the member, as the parameter has already been moved from.
PendingCasePreview::PendingCasePreview(RunPlanQueueItem queueItem, RunPlanExecution execution, UiContext& context,
                                       QWidget* parent)
    : QWidget(parent),
      queueItem_(std::move(queueItem)),
      execution_(std::move(execution)),
      testCases_(std::make_unique<OneCaseRepository>(queueItem_.testCase)) {
    setObjectName(QStringLiteral("suiteDriver.preview"));
    // The steps column's own model, over a session that was created but never started.
    TestSession notStarted;
    // The session borrows the queue item's id, and its testCaseId is the one id the repository
    // answers to.
    notStarted.id = queueItem_.id;
    notStarted.testCaseId = queueItem_.testCase.id;
    notStarted.statusRaw = std::string(toRaw(TestSessionStatus::created));
    notStarted.platformRaw = std::string(toRaw(execution_.platform));
    // The model gets a bare pointer to the repository, which this widget owns; testCases_ is
    // declared before steps_ so that it is destroyed after it.
    steps_ = std::make_unique<SessionDriverViewModel>(notStarted, context, testCases_.get(), nullptr);
    steps_->loadSteps();

    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setObjectName(QStringLiteral("suiteDriver.preview.splitter"));
    splitter_->setChildrenCollapsible(false);
    auto* scroll = new QScrollArea(splitter_);
    scroll->setObjectName(QStringLiteral("suiteDriver.preview.card"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(makeCard());
    scroll->setMinimumWidth(220);
    scroll->setMaximumWidth(300);
    auto* steps = new ScriptStepsColumn(*steps_, splitter_);
    steps->setMinimumWidth(200);
    steps->setMaximumWidth(340);
    auto* log = new SessionLogColumn(*steps_->logEntries(), context.clipboard(), splitter_);
    log->setObjectName(QStringLiteral("suiteDriver.preview.log"));
    // Not running, created, nothing renderable: the empty state of a session not yet started.
    log->setSessionState(false, true, false);
    splitter_->addWidget(scroll);
    splitter_->addWidget(steps);
    splitter_->addWidget(log);
    // The indexes follow the order of the addWidget calls above. Only the log has a stretch
    // factor, so it takes the extra width when the preview grows.
    splitter_->setStretchFactor(0, 0);
    splitter_->setStretchFactor(1, 0);
    splitter_->setStretchFactor(2, 1);
    // Starting proportions: QSplitter shares out the real width by them, within the columns'
    // minimum and maximum widths.
    splitter_->setSizes({260, 260, 500});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
}

// The QWidget base deletes child widgets only after this class's members are gone. Left to that,
// the columns would outlive steps_, on which they were built.
PendingCasePreview::~PendingCasePreview() {
    delete splitter_; // the columns go before the model they read
}

const std::vector<ExecutableStep>& PendingCasePreview::previewSteps() const { return steps_->steps(); }

// Called from the constructor once queueItem_ and execution_ are set; the texts are read a single
// time and not refreshed later.
QWidget* PendingCasePreview::makeCard() {
    auto* card = new QWidget;
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(12);

    auto* badge = new QHBoxLayout;
    badge->setSpacing(6);
    badge->addWidget(testfiles::symbolLabel("clock", testfiles::secondaryColor, TextStyle::callout));
    auto* badgeText = new QLabel(localized("suiteDriver.preview.pendingBadge", "SuiteDriverStrings"), card);
    badgeText->setObjectName(QStringLiteral("suiteDriver.preview.pendingBadge"));
    badgeText->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    Theme::follow(badgeText, [badgeText] { Theme::setForeground(badgeText, Theme::style(Hierarchy::secondary)); });
    badge->addWidget(badgeText, 1);
    layout->addLayout(badge);

    const bool android = execution_.platform == Platform::android;
    // One pointer serves all the boxes: each previewBox call redirects it, so a box's rows must be
    // added before the next box is made.
    QVBoxLayout* content = nullptr;
    layout->addWidget(previewBox(localized("Platform"), "desktopcomputer", QStringLiteral("suiteDriver.preview.platformBox"),
                                 card, &content));
    content->addWidget(detailRow(localized("Platform"), QString::fromUtf8(displayName(execution_.platform).data()),
                                 QStringLiteral("suiteDriver.preview.platform"), card));

    const QString fileTitle = android ? localized("APK") : localized("Test File");
    layout->addWidget(previewBox(fileTitle, "doc", QStringLiteral("suiteDriver.preview.testFileBox"), card, &content));
    content->addWidget(detailRow(fileTitle, QString::fromStdString(execution_.testFileInfo.fileName),
                                 QStringLiteral("suiteDriver.preview.testFile"), card));

    layout->addWidget(previewBox(localized("Device"), "iphone", QStringLiteral("suiteDriver.preview.deviceBox"), card, &content));
    // The caption depends on the device itself, not on the platform: a null avd() is labelled as a
    // simulator.
    const auto* avd = execution_.device.avd();
    content->addWidget(detailRow(avd ? localized("AVD") : localized("Simulator"),
                                 QString::fromStdString(execution_.device.label()),
                                 QStringLiteral("suiteDriver.preview.device"), card));

    layout->addWidget(
        previewBox(localized("Test Session"), "testtube.2", QStringLiteral("suiteDriver.preview.sessionBox"), card, &content));
    content->addWidget(detailRow(localized("Test Case"), QString::fromStdString(queueItem_.testCase.title),
                                 QStringLiteral("suiteDriver.preview.testCase"), card));
    content->addWidget(detailRow(localized("Status"), localized("suiteDriver.preview.statusPending", "SuiteDriverStrings"),
                                 QStringLiteral("suiteDriver.preview.status"), card));
    layout->addStretch(1);
    return card;
}

} // namespace kelvora::ui
