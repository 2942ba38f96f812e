#pragma once

#include <memory>
#include <string>

#include "ui/shared/ItemConfirmationAlert.h"

#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class QMessageBox;
class QToolButton;
class QVBoxLayout;

namespace kelvora::ui {

class AuthoringNotesSectionModel;
class AuthoringNotesStoring;

// The authoring notes of the application detail window: the header with the language, the
// topics summary and the reset, the topics with their bodies and the editor, and the error
// line. Names, kinds, descriptions and bodies come from the assistant and are shown as plain
// text only. Loads the index each time it is shown. Renders its model.
class AuthoringNotesSection : public QWidget {
public:
    // `store` may be null (title and subtitle only); both must outlive the section.
    AuthoringNotesSection(std::unique_ptr<AuthoringNotesSectionModel> model, std::unique_ptr<AuthoringNotesStoring> store,
                          QWidget* parent = nullptr);
    ~AuthoringNotesSection() override;

    AuthoringNotesSectionModel& model() const { return *model_; }
    QMessageBox* confirmation() const;

    // The current locale's name of a language code, or the code.
    static QString languageName(const std::string& code);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void render();
    QWidget* topicRow(const std::string& topic, const std::string& kind, const std::string& description,
                      std::int64_t size);
    QWidget* topicBody(const std::string& topic);
    QWidget* editor();
    // Asks with a fresh alert whose message is `format` filled with `item`; none while one shows.
    void askToConfirm(const QString& format, const std::string& item, const QString& confirmLabel,
                      std::function<void()> onConfirm);

    std::unique_ptr<AuthoringNotesStoring> store_;
    std::unique_ptr<AuthoringNotesSectionModel> model_;
    QComboBox* language_;
    QLabel* summary_;
    QToolButton* reset_;
    QVBoxLayout* content_;
    QLabel* error_;
    std::unique_ptr<ItemConfirmationAlert<std::string>> confirmation_;
};

} // namespace kelvora::ui
