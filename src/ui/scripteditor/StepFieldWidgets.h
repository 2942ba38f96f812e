#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QLineEdit>
#include <QLocale>
#include <QString>
#include <QWidget>

class QLabel;

namespace kelvora::ui {

// A number field that can hold "none": read and written through its locale's integer or
// decimal format. An edit that parses is committed at once, an emptied field commits none
// (unless told not to), any other text commits nothing. While the field has focus its text is
// never rewritten under the cursor; it is reformatted on focus-out, on an outside change of
// the value and on a change of locale.
class StepNumberField : public QLineEdit {
    Q_OBJECT

public:
    enum class Format { integer, decimal };

    explicit StepNumberField(Format format, QWidget* parent = nullptr);

    // Called with each committed value.
    void setOnCommit(std::function<void(std::optional<double>)> commit) { commit_ = std::move(commit); }
    // An emptied field commits nothing (a value that cannot be none).
    void setEmptyCommitsNone(bool commits) { emptyCommitsNone_ = commits; }
    // The stored value: shown unless it is the value the field already stands for.
    void showValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }

    static QString format(std::optional<double> value, Format format, const QLocale& locale);
    // None for an empty text; `ok` tells a parse failure from an empty text.
    static std::optional<double> parse(const QString& text, Format format, const QLocale& locale, bool& ok);

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void edited(const QString& text);
    void reformat();

    Format format_;
    std::optional<double> value_;
    bool emptyCommitsNone_ = true;
    std::function<void(std::optional<double>)> commit_;
};

// The label over a parameter: symbol, verbatim title and, while flagged, a red mark.
class StepFieldLabel : public QWidget {
    Q_OBJECT

public:
    StepFieldLabel(std::string symbol, const QString& title, QWidget* parent = nullptr);
    void setFlagged(bool flagged);
    bool isFlagged() const { return flagged_; }
    QLabel* titleLabel() const { return title_; }

private:
    void restyle();

    std::string symbol_;
    QLabel* icon_;
    QLabel* title_;
    QLabel* mark_;
    bool flagged_ = false;
};

// A 1.5 px rounded outline around a control, red while flagged, clear otherwise.
class StepFieldOutline : public QWidget {
    Q_OBJECT

public:
    explicit StepFieldOutline(QWidget* control, QWidget* parent = nullptr);
    void setFlagged(bool flagged);
    bool isFlagged() const { return flagged_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool flagged_ = false;
};

// A parameter's field group: the label over the outlined control.
class StepFieldGroup : public QWidget {
    Q_OBJECT

public:
    StepFieldGroup(std::string symbol, const QString& title, QWidget* control, QWidget* parent = nullptr);
    void setFlagged(bool flagged);
    bool isFlagged() const { return label_->isFlagged(); }
    StepFieldLabel* label() const { return label_; }
    StepFieldOutline* outline() const { return outline_; }

private:
    StepFieldLabel* label_;
    StepFieldOutline* outline_;
};

} // namespace kelvora::ui
