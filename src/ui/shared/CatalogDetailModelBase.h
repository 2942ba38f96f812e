#pragma once

#include <functional>
#include <optional>
#include <string>

#include <QObject>

#include "ui/shared/CatalogDetailSupport.h"

namespace kelvora::ui {

// What the suite and plan detail models share: the error text of the last failed action and
// the promotion in flight. UI thread only.
class CatalogDetailModelBase : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    const std::optional<std::string>& errorText() const { return error_; }
    void dismissError();

Q_SIGNALS:
    void changed();

protected:
    void setError(std::optional<std::string> error);
    bool promoting() const { return promoting_; }
    // Marks a promotion as running and gives its completion: `onSuccess` on success, the text
    // on failure.
    ActionCompletion beginPromote(std::function<void()> onSuccess);

private:
    std::optional<std::string> error_;
    bool promoting_ = false;
};

} // namespace kelvora::ui
