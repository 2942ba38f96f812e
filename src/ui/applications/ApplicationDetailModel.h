#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "domain/TestedApplication.h"
#include "support/Signal.h"
#include "support/Uuid.h"
#include "ui/base/UiPoster.h"
#include "ui/base/WorkExecutor.h"

namespace kelvora {
class AppSignals;
class TeamUpdateApplicationUseCase;
class TestedApplicationRepositoryProtocol;
} // namespace kelvora

namespace kelvora::ui {

// One tested application's detail window without widgets: the application as last read by
// id (after its own save and after every team sync), the edit form and the save through the
// update use case on the executor. A re-read never touches the edit fields. UI thread only.
class ApplicationDetailModel : public QObject {
    Q_OBJECT

public:
    // Id, name, tag, description (trimmed). Blocking; throws the use case's errors.
    using Update = std::function<void(const Uuid&, const std::string&, const std::string&, const std::string&)>;
    // The stored application of that id, if any. Blocking (a store read).
    using Fetch = std::function<std::optional<TestedApplication>(const Uuid&)>;

    // `signals` null: no re-read after a sync.
    ApplicationDetailModel(TestedApplication application, Update update, Fetch fetch, AppSignals* signals,
                           WorkExecutor& executor, QObject* parent = nullptr);
    static Update updateThrough(TeamUpdateApplicationUseCase& useCase);
    static Fetch fetchThrough(const TestedApplicationRepositoryProtocol& repository);

    const TestedApplication& application() const { return application_; }
    bool isEditing() const { return isEditing_; }
    bool isSaving() const { return isSaving_; }
    const std::string& editName() const { return editName_; }
    const std::string& editTag() const { return editTag_; }
    const std::string& editDescription() const { return editDescription_; }
    void setEditName(std::string text);
    void setEditTag(std::string text) { editTag_ = std::move(text); }
    void setEditDescription(std::string text) { editDescription_ = std::move(text); }
    const std::optional<std::string>& errorMessage() const { return errorMessage_; }
    // "Save" is enabled: not saving and a name that is not blank.
    bool canSave() const;

    void startEditing();
    void cancelEditing();
    // Returns at once; the outcome is applied when it arrives, also after a Cancel.
    void save();
    // Reads the application again; one that is gone keeps the last value.
    void reload();

    // The window's text for a failed save.
    static std::string messageFor(const WorkError& error);

Q_SIGNALS:
    void changed();

private:
    TestedApplication application_;
    Update update_;
    Fetch fetch_;
    WorkExecutor& executor_;
    bool isEditing_ = false;
    bool isSaving_ = false;
    std::string editName_;
    std::string editTag_;
    std::string editDescription_;
    std::optional<std::string> errorMessage_;
    UiPoster poster_{this};
    RequestGenerations generations_;
    Connection syncObserver_;
};

} // namespace kelvora::ui
