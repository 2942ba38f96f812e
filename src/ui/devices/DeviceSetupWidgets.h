#pragma once

#include <array>
#include <string_view>

#include <QString>
#include <QColor>
#include <QToolButton>
#include <QWidget>

#include "support/Signal.h"
#include "ui/base/UiPoster.h"

class QAbstractItemModel;
class QLabel;
class QStackedWidget;
class QSortFilterProxyModel;
class QTableView;
class QPushButton;

namespace kelvora {
class FeatureAvailability;
}

namespace kelvora::ui {

class UrlOpener;

// The guide under a device section: a titled box with an introduction, four numbered steps
// and a download link opened in the browser. Texts from "SetupStrings".
class SetupGuideView : public QWidget {
public:
    struct Keys {
        std::string_view title;
        std::string_view intro;
        std::array<std::string_view, 4> steps;
        std::string_view downloadLink;
    };
    SetupGuideView(const Keys& keys, std::string_view url, UrlOpener& opener, QWidget* parent = nullptr);
};

// What a device page shows instead of its content when the platform's tools are missing.
class ToolingUnavailableBanner : public QWidget {
public:
    ToolingUnavailableBanner(const QString& title, const QString& message, QWidget* parent = nullptr);
};

// A device page: its content while the platform's tools are available by the toolchain
// report, else the unavailable banner; it switches as soon as a new report arrives.
class ToolingGatedPage : public QWidget {
public:
    using Available = bool (FeatureAvailability::*)() const;
    // Without an availability object the content shows.
    ToolingGatedPage(FeatureAvailability* availability, Available available, QWidget* parent = nullptr);
    ~ToolingGatedPage() override;
    bool showsBanner() const;

protected:
    // Called once by the subclass's constructor.
    void setBodies(QWidget* content, QWidget* banner);

private:
    void chooseBody();

    FeatureAvailability* availability_;
    Available available_;
    QStackedWidget* stack_;
    QWidget* content_ = nullptr;
    QWidget* banner_ = nullptr;
    UiPoster poster_{this};
    Connection availabilityChanged_;
};

// A small indeterminate progress indicator.
QWidget* makeSmallSpinner(QWidget* parent = nullptr);

// A borderless table action: symbol and text in the caption font, tinted.
QToolButton* makeRowActionButton(const QString& text, std::string_view symbol, const QColor& color,
                                 const QString& objectName, QWidget* parent = nullptr);

// A device table over `model` behind a plain-text sort proxy (sorting by `sortRole`, first
// column ascending): no selection, no editing, 180 to 350 high, the last column stretched.
QTableView* makeDeviceTable(QAbstractItemModel* model, int sortRole, const QString& objectName,
                            QSortFilterProxyModel*& proxy, QWidget* parent);

// The header row of a device section: the check button, a spinner while checking, the status
// dot, and a wrapping hint beside them.
class DeviceCheckHeader : public QWidget {
public:
    DeviceCheckHeader(const QString& buttonText, std::string_view symbol, const QString& buttonObjectName,
                      const QString& hint, QWidget* parent = nullptr);
    QPushButton* button() const { return button_; }
    // Checking disables the button and shows the spinner; the dot shows unless `statusKnown`
    // is false.
    void update(bool checking, bool statusKnown, bool found, const QString& dotHelp);

private:
    QPushButton* button_;
    QWidget* spinner_;
    class StatusDotView* dot_;
};

} // namespace kelvora::ui
