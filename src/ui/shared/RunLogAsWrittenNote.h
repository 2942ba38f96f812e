#pragma once

#include <QLabel>

namespace kelvora::ui {

// The caption saying that a session's log is shown as it was written (finished text in the
// language of its day), with the reason as its tooltip.
class RunLogAsWrittenNote final : public QLabel {
    Q_OBJECT

public:
    static constexpr const char* recordedBeforeVersion = "1.4.0-beta.13";

    explicit RunLogAsWrittenNote(QWidget* parent = nullptr);
};

} // namespace kelvora::ui
