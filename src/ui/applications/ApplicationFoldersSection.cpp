/*
 * Shows the panel folders of one application as rows read from the context's panel directory store
 * and writes the user's changes back to it. Choosing and resetting take the same path: remember()
 * in the store, count up revision_, then rebuild(), which reads the store afresh. The store
 * therefore has to be written before the rebuild, as the section keeps no copy of the folders. The
 * anonymous label class keeps long paths readable in a narrow row.
 */
#include "ui/applications/ApplicationFoldersSection.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/applications/ApplicationSectionParts.h"
#include "ui/base/Icons.h"
#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/UiContext.h"

namespace kelvora::ui {

namespace {

// One line of text cut in the middle to fit its width.
class MiddleElidedLabel final : public QLabel {
public:
    // The whole text stays in full_ and is cut anew at each paint, so widening the window brings
    // the hidden middle back. QLabel gets the text too, since its size hints are worked out from
    // it.
    explicit MiddleElidedLabel(const QString& text) : full_(text) {
        setTextFormat(Qt::PlainText);
        setMinimumWidth(60);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        QLabel::setText(text);
    }
    QString fullText() const { return full_; }
    // A plain QLabel without word wrap asks for the width of its whole text, so a long path would
    // keep the window from shrinking. Only the height is taken from it.
    QSize minimumSizeHint() const override { return {60, QLabel::minimumSizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft,
                         fontMetrics().elidedText(full_, Qt::ElideMiddle, contentsRect().width()));
    }

private:
    QString full_;
};

} // namespace

// Only `home` is normalised; `folder` is compared as given. With home "/home/user/" the prefix
// becomes "/home/user", so "/home/user" gives "~" and "/home/user/Reports" gives "~/Reports".
// "/home/user2" stays whole, because a slash must follow the prefix.
QString ApplicationFoldersSection::abbreviatedPath(const std::filesystem::path& folder, const std::filesystem::path& home) {
    const auto text = QString::fromStdString(folder.string());
    const auto homeText = QString::fromStdString(home.lexically_normal().string());
    // With "/" as home the prefix would be chopped to an empty string and every absolute path
    // would get a "~" in front.
    if (!homeText.isEmpty() && homeText != QStringLiteral("/")) {
        auto prefix = homeText.endsWith('/') ? homeText.chopped(1) : homeText;
        if (text == prefix) return QStringLiteral("~");
        if (text.startsWith(prefix + '/')) return QStringLiteral("~") + text.mid(prefix.size());
    }
    return text;
}

ApplicationFoldersSection::ApplicationFoldersSection(const Uuid& appId, UiContext& context, QWidget* parent)
    : QWidget(parent), appId_(appId), context_(context) {
    setObjectName("appFolders");
    auto* column = sectionColumn(this, 6);
    addSectionHeading(*column, localized("appFolders.title"), localized("appFolders.subtitle"));
    rows_ = new QVBoxLayout;
    rows_->setSpacing(6);
    column->addLayout(rows_);
    rebuild();
}

void ApplicationFoldersSection::rebuild() {
    clearSectionRows(*rows_);
    const auto stored = context_.panelDirectories().storedDirectories();
    const auto home = QDir::homePath().toStdString();
    for (const auto& [purpose, labelKey] : folderRows) {
        auto* row = new QWidget;
        row->setObjectName(QString::fromUtf8("appFolders.row.") + QString::fromUtf8(toRaw(purpose).data()));
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(6);
        auto* label = new QLabel(localized(labelKey));
        label->setMinimumWidth(120);
        layout->addWidget(label);
        // The key joins purpose and application, so other applications' folders in the same map
        // are not picked up. No entry means the automatic folder: no tooltip and no reset button.
        const auto it = stored.find(PanelDirectoryStore::key(purpose, appId_));
        const bool chosen = it != stored.end();
        auto* folder = new MiddleElidedLabel(chosen ? abbreviatedPath(it->second, home) : localized("appFolders.auto"));
        folder->setObjectName("appFolders.folder");
        folder->setToolTip(chosen ? QString::fromStdString(it->second) : QString());
        if (!chosen) Theme::follow(folder, [folder] { Theme::setForeground(folder, Theme::style(Hierarchy::secondary)); });
        layout->addWidget(folder, 1);
        auto* change = new QPushButton(localized("appFolders.change"));
        change->setObjectName("appFolders.change");
        // Push buttons in a QDialog are auto-default, and Return could press this one instead of
        // the window's own button.
        change->setAutoDefault(false);
        // The init-capture copies the purpose: the click comes long after the loop, and before
        // C++20 a structured binding can't be captured by its plain name.
        connect(change, &QPushButton::clicked, this, [this, p = purpose] { chooseFolder(p); });
        layout->addWidget(change);
        if (chosen) {
            auto* reset = new QToolButton;
            reset->setObjectName("appFolders.reset");
            reset->setAutoRaise(true);
            reset->setToolTip(localized("appFolders.reset"));
            Theme::follow(reset, [reset] {
                reset->setIcon(Icons::icon("xmark.circle.fill", Theme::style(Hierarchy::secondary), TextStyle::callout));
            });
            connect(reset, &QToolButton::clicked, this, [this, p = purpose] { resetFolder(p); });
            layout->addWidget(reset);
        }
        rows_->addWidget(row);
    }
}

void ApplicationFoldersSection::chooseFolder(PanelPurpose purpose) {
    FilePanelRequest request;
    request.kind = FilePanelKind::folder;
    request.title = localized("appFolders.choose");
    request.startFolder = context_.panelDirectories().directory(purpose, appId_);
    // The answer may arrive after the window has closed, so the callback reaches the section only
    // through the QPointer, which turns null when the section is destroyed.
    context_.filePanels().present(window(), request, [guard = QPointer<ApplicationFoldersSection>(this), purpose](
                                                         std::optional<std::filesystem::path> chosen) {
        // An answer without a folder leaves the store, the revision and the rows as they were.
        if (!guard || !chosen) return;
        guard->context_.panelDirectories().remember(*chosen, purpose, guard->appId_);
        ++guard->revision_;
        guard->rebuild();
    });
}

void ApplicationFoldersSection::resetFolder(PanelPurpose purpose) {
    context_.panelDirectories().remember(std::nullopt, purpose, appId_);
    ++revision_;
    rebuild();
}

} // namespace kelvora::ui
