#include "ui/testfiles/RunTestFilePickerSheet.h"

#include <utility>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/base/Formatting.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WrappedLine.h"
#include "ui/testfiles/AttachLocalFileSheet.h"
#include "ui/testfiles/AttachLocalFileViewModel.h"
#include "ui/testfiles/BranchKindBadge.h"
#include "ui/testfiles/RunTestFilePickerViewModel.h"
#include "ui/testfiles/TestFileWidgets.h"

namespace kelvora::ui {

namespace {

struct IntegrityLook {
    const char* symbol;
    const char* label;
    NamedColor color;
};

IntegrityLook integrityLook(const LocalFileIntegrity& integrity) {
    switch (integrity.kind) {
    case LocalFileIntegrity::Case::ready: return {"checkmark.seal.fill", "Ready", NamedColor::green};
    case LocalFileIntegrity::Case::notAttached: return {"paperclip", "Not attached", NamedColor::gray};
    case LocalFileIntegrity::Case::missing: return {"exclamationmark.triangle.fill", "File missing", NamedColor::orange};
    case LocalFileIntegrity::Case::sizeMismatch:
        return {"exclamationmark.triangle.fill", "Size mismatch", NamedColor::orange};
    }
    return {"paperclip", "Not attached", NamedColor::gray};
}

QWidget* integrityBadge(const LocalFileIntegrity& integrity) {
    const IntegrityLook look = integrityLook(integrity);
    auto* badge = new QFrame;
    badge->setObjectName("integrityBadge");
    auto* row = new QHBoxLayout(badge);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    const auto tint = [color = look.color] { return Theme::color(color); };
    row->addWidget(testfiles::symbolLabel(look.symbol, tint, TextStyle::caption));
    auto* label = testfiles::textLabel(QString::fromUtf8(look.label), TextStyle::caption, tint, QFont::Medium);
    label->setObjectName("integrityBadge.label");
    row->addWidget(label);
    Theme::follow(badge, [badge, color = look.color] {
        const QColor fill = Theme::color(color, 0.18);
        badge->setStyleSheet(QStringLiteral("QFrame#integrityBadge { background: rgba(%1,%2,%3,%4); border-radius: %5px; }")
                                 .arg(fill.red()).arg(fill.green()).arg(fill.blue()).arg(fill.alphaF())
                                 .arg(badge->sizeHint().height() / 2));
    });
    badge->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return badge;
}

// A centred stack filling the content: a symbol and its texts.
QWidget* centredState(const char* objectName, QWidget* symbol, const std::vector<QWidget*>& parts) {
    auto* page = new QWidget;
    page->setObjectName(objectName);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(12);
    column->addStretch(1);
    column->addWidget(symbol, 0, Qt::AlignHCenter);
    for (auto* part : parts) column->addLayout(centredWrappedLine(part, QWIDGETSIZE_MAX));
    column->addStretch(1);
    return page;
}

} // namespace

PickerRowButton::PickerRowButton(std::function<void()> onClick, QWidget* parent)
    : QFrame(parent), onClick_(std::move(onClick)) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void PickerRowButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onClick_) onClick_();
    QFrame::mouseReleaseEvent(event);
}

void PickerRowButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && onClick_) return onClick_();
    QFrame::keyPressEvent(event);
}

QString RunTestFilePickerSheet::subtitle(const std::string& applicationName, std::optional<Platform> platform) {
    const QString name = QString::fromStdString(applicationName);
    if (!platform) return name + QStringLiteral(" · all platforms");
    return name + QStringLiteral(" · ") + QString::fromUtf8(displayName(*platform).data());
}

QString RunTestFilePickerSheet::versionText(const TestFileInfo& file) {
    const bool hasVersion = file.shortVersion && !file.shortVersion->empty();
    const bool hasBuild = file.buildNumber && !file.buildNumber->empty();
    if (hasVersion && hasBuild)
        return QString::fromStdString(*file.shortVersion + " (" + *file.buildNumber + ")");
    if (hasVersion) return QString::fromStdString(*file.shortVersion);
    if (hasBuild) return QString::fromStdString(*file.buildNumber);
    return {};
}

QString RunTestFilePickerSheet::detailLine(const LocalFileIntegrity& integrity) {
    switch (integrity.kind) {
    case LocalFileIntegrity::Case::ready: return {};
    case LocalFileIntegrity::Case::notAttached: return QStringLiteral("Tap to download from URL & attach");
    case LocalFileIntegrity::Case::missing: return QStringLiteral("Local file is gone — tap to re-attach");
    case LocalFileIntegrity::Case::sizeMismatch:
        return QStringLiteral("Expected ") + formatByteCount(integrity.expected) + QStringLiteral(", found ") +
               formatByteCount(integrity.actual) + QStringLiteral(" — tap to re-attach");
    }
    return {};
}

RunTestFilePickerSheet::RunTestFilePickerSheet(std::shared_ptr<RunTestFilePickerViewModel> model,
                                               std::function<void()> onCancelled, QWidget* parent)
    : QDialog(parent), model_(std::move(model)), onCancelled_(std::move(onCancelled)),
      attachSheets_(
          this,
          [this](const std::shared_ptr<AttachLocalFileViewModel>& attach) -> QDialog* {
              return new AttachLocalFileSheet(attach, [this] { model_->onAttachCompleted(); }, this);
          },
          [this] { model_->setAttachViewModel(nullptr); }) {
    setObjectName("runTestFilePicker");
    setWindowTitle(localized("Choose a Test File"));
    setMinimumSize(minimumWidth, minimumHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    refresh_ = new QPushButton(localized("Refresh"));
    refresh_->setObjectName("runTestFilePicker.refresh");
    refresh_->setAutoDefault(false);
    Theme::follow(refresh_, [this] {
        refresh_->setIcon(Icons::icon("arrow.clockwise", Theme::style(Hierarchy::primary), TextStyle::caption));
    });
    connect(refresh_, &QPushButton::clicked, this, [this] { model_->reload(); });
    auto* sub = testfiles::addSheetHeader(*column, model_->platform(), localized("Choose a Test File"),
                                          subtitle(model_->applicationName(), model_->platform()), refresh_);
    sub->setObjectName("runTestFilePicker.subtitle");

    content_ = new QStackedWidget;
    auto* progress = new QProgressBar;
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setMaximumWidth(160);
    loading_ = centredState("runTestFilePicker.loading", progress, {testfiles::textLabel(localized("Loading…"), TextStyle::body)});
    content_->addWidget(loading_);

    errorText_ = testfiles::textLabel({}, TextStyle::callout, testfiles::secondaryColor);
    errorText_->setObjectName("runTestFilePicker.errorText");
    errorText_->setAlignment(Qt::AlignCenter);
    errorText_->setWordWrap(true);
    auto* retry = new QPushButton(localized("Retry"));
    retry->setObjectName("runTestFilePicker.retry");
    retry->setAutoDefault(false);
    connect(retry, &QPushButton::clicked, this, [this] { model_->reload(); });
    error_ = centredState("runTestFilePicker.error",
                          testfiles::symbolLabel("exclamationmark.triangle.fill", [] { return Theme::color(NamedColor::orange); },
                                       TextStyle::title),
                          {errorText_, retry});
    content_->addWidget(error_);

    auto* scroll = new QScrollArea;
    scroll->setObjectName("runTestFilePicker.list");
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* inner = new QWidget;
    rows_ = new QVBoxLayout(inner);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);
    scroll->setWidget(inner);
    list_ = scroll;
    content_->addWidget(list_);

    auto* emptyHint = testfiles::textLabel(localized("Add one via the «Team Test Files» tab, then come back here."),
                                  TextStyle::callout, testfiles::secondaryColor);
    emptyHint->setAlignment(Qt::AlignCenter);
    emptyHint->setWordWrap(true);
    empty_ = centredState("runTestFilePicker.empty",
                          testfiles::symbolLabel("doc.on.doc", testfiles::secondaryColor, TextStyle::title),
                          {testfiles::textLabel(localized("No Test Files for this Application & Platform"), TextStyle::headline,
                                       {}, QFont::DemiBold),
                           emptyHint});
    content_->addWidget(empty_);
    column->addWidget(content_, 1);
    column->addWidget(testfiles::divider());

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(20, 12, 20, 12);
    auto* cancel = new QPushButton(localized("Cancel"));
    cancel->setObjectName("runTestFilePicker.cancel");
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(cancel);
    footer->addStretch(1);
    column->addLayout(footer);

    connection_ = model_->changed.connect([this] { render(); });
    render();
}

RunTestFilePickerSheet::~RunTestFilePickerSheet() {
    connection_.disconnect();
    releaseAttach();
}

void RunTestFilePickerSheet::releaseAttach() {
    if (released_) return;
    released_ = true;
    // An attach still open goes with the picker: its hashing stops.
    if (auto attach = model_->attachViewModel()) {
        attach->cleanup();
        model_->setAttachViewModel(nullptr);
    }
}

void RunTestFilePickerSheet::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shownOnce_) return;
    shownOnce_ = true;
    model_->reload();
}

void RunTestFilePickerSheet::reject() {
    if (onCancelled_) onCancelled_();
    QDialog::reject();
}

void RunTestFilePickerSheet::done(int result) {
    connection_.disconnect();
    attachSheets_.update(std::nullopt);
    releaseAttach();
    QDialog::done(result);
}

void RunTestFilePickerSheet::rebuildRows() {
    while (auto* item = rows_->takeAt(0)) {
        if (auto* w = item->widget()) w->deleteLater();
        delete item;
    }
    for (const auto& row : model_->rows()) {
        auto* button = new PickerRowButton([this, row] { model_->selectRow(row); });
        button->setObjectName(QStringLiteral("runTestFilePicker.row.%1").arg(QString::fromStdString(row.id().toString())));
        auto* layout = new QHBoxLayout(button);
        layout->setContentsMargins(16, 10, 16, 10);
        layout->setSpacing(12);
        auto* texts = new QVBoxLayout;
        texts->setSpacing(4);
        const QString name = QString::fromStdString(row.fileInfo.fileName);
        auto* nameLabel = testfiles::textLabel(name, TextStyle::body);
        nameLabel->setObjectName("runTestFilePicker.rowName");
        texts->addWidget(nameLabel);
        auto* second = new QHBoxLayout;
        second->setSpacing(6);
        if (const QString version = versionText(row.fileInfo); !version.isEmpty()) {
            auto* versionLabel = testfiles::textLabel(version, TextStyle::caption, testfiles::secondaryColor);
            versionLabel->setObjectName("runTestFilePicker.rowVersion");
            second->addWidget(versionLabel);
        }
        auto* badge = new BranchKindBadge(row.fileInfo.branchKind());
        badge->setToolTip(BranchKindBadge::helpText(row.fileInfo));
        second->addWidget(badge);
        second->addStretch(1);
        texts->addLayout(second);
        if (const QString detail = detailLine(row.integrity); !detail.isEmpty()) {
            auto* detailLabel = testfiles::textLabel(detail, TextStyle::caption, [] { return Theme::color(NamedColor::orange); });
            detailLabel->setObjectName("runTestFilePicker.rowDetail");
            texts->addWidget(detailLabel);
        }
        layout->addLayout(texts, 1);
        layout->addWidget(integrityBadge(row.integrity), 0, Qt::AlignTop);
        rows_->addWidget(button);
        rows_->addWidget(testfiles::divider());
    }
    rows_->addStretch(1);
}

void RunTestFilePickerSheet::render() {
    const auto& m = *model_;
    refresh_->setEnabled(!m.isLoading());
    if (m.isLoading()) {
        content_->setCurrentWidget(loading_);
    } else if (m.errorMessage()) {
        errorText_->setText(QString::fromStdString(*m.errorMessage()));
        content_->setCurrentWidget(error_);
    } else if (!m.rows().empty()) {
        if (shownRows_ != m.rows()) {
            shownRows_ = m.rows();
            rebuildRows();
        }
        content_->setCurrentWidget(list_);
    } else {
        content_->setCurrentWidget(empty_);
    }
    attachSheets_.update(m.attachViewModel() ? std::optional(m.attachViewModel()) : std::nullopt);
}

} // namespace kelvora::ui
