#pragma once

#include <functional>
#include <string>

#include <QString>
#include <QWidget>

class QPushButton;

namespace kelvora::ui {

// The last line of the help pages: an envelope, "Can't find what you need? Write to the
// developer at" and the address as an underlined link in the accent colour ("Click to copy
// email"), which calls `onCopy`.
class DeveloperContactRow : public QWidget {
public:
    DeveloperContactRow(const std::string& address, const QString& buttonObjectName, std::function<void()> onCopy,
                        QWidget* parent = nullptr);

    QPushButton* button() const { return button_; }

    // The developer's address of this build's configuration; empty when none is configured.
    static std::string configuredAddress();

private:
    QPushButton* button_;
};

} // namespace kelvora::ui
