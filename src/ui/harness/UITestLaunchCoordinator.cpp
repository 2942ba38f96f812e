#include "ui/harness/UITestLaunchCoordinator.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace kelvora::ui {

UITestLaunchCoordinator::UITestLaunchCoordinator(std::optional<std::filesystem::path> grabFile, QObject* parent)
    : QObject(parent), grabFile_(std::move(grabFile)) {}

UITestLaunchCoordinator::~UITestLaunchCoordinator() { removeObservers(); }

void UITestLaunchCoordinator::removeObservers() {
    QObject::disconnect(activation_);
    observing_ = false;
}

void UITestLaunchCoordinator::schedule() {
    observing_ = true;
    activation_ = connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive && observing_) open("didBecomeActive");
    });
    QTimer::singleShot(0, this, [this] { open("mainQueueAsync"); });
}

std::unique_ptr<QWidget> UITestLaunchCoordinator::makeWindow(const Window& window, QWidget* content) const {
    auto widget = std::make_unique<QWidget>();
    widget->setObjectName(window.objectName);
    widget->setWindowTitle(window.title);
    auto* layout = new QVBoxLayout(widget.get());
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    widget->setMinimumSize(window.minimumSize);
    widget->resize(window.size);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        widget->move(area.center() - QPoint(window.size.width() / 2, window.size.height() / 2));
    }
    return widget;
}

void UITestLaunchCoordinator::showInFront(QWidget& window) {
    if (window.isMinimized()) window.showNormal();
    window.show();
    window.raise();
    window.activateWindow();
    if (!grabFile_ || grabbed_) return;
    grabbed_ = true;
    // After the layout requests the show posted.
    QTimer::singleShot(0, &window, [target = QPointer<QWidget>(&window), file = *grabFile_] {
        if (target) target->grab().save(QString::fromStdString(file.string()), "PNG");
    });
}

} // namespace kelvora::ui
