/*
 * Keeps the error text and the promotion flag; each setError() call emits changed(), even for an
 * equal text.
 */
#include "ui/shared/CatalogDetailModelBase.h"

#include <QPointer>

namespace kelvora::ui {

void CatalogDetailModelBase::dismissError() {
    if (error_) setError(std::nullopt);
}

void CatalogDetailModelBase::setError(std::optional<std::string> error) {
    error_ = std::move(error);
    Q_EMIT changed();
}

ActionCompletion CatalogDetailModelBase::beginPromote(std::function<void()> onSuccess) {
    // Set before setError(), whose signal then announces both; the completion likewise clears the
    // flag first, and does nothing once the model is gone.
    promoting_ = true;
    setError(std::nullopt);
    return [self = QPointer(this), onSuccess = std::move(onSuccess)](const std::optional<std::string>& error) {
        if (!self) return;
        self->promoting_ = false;
        if (!error) onSuccess();
        self->setError(error);
    };
}

} // namespace kelvora::ui
