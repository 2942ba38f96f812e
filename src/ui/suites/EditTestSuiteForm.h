#pragma once

#include <QString>

namespace kelvora::ui {

// The edit sheet's rules: a name that is not blank once trimmed, and a trimmed value that
// differs (exactly) from the stored one.
struct EditTestSuiteForm {
    QString storedName;
    QString storedDescription;
    QString name;
    QString description;

    bool canSave() const { return !name.trimmed().isEmpty(); }
    bool hasChanges() const { return name.trimmed() != storedName || description.trimmed() != storedDescription; }
    bool saveEnabled() const { return canSave() && hasChanges(); }
};

} // namespace kelvora::ui
