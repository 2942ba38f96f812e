#include "ui/testfiles/TeamTestFileInfoDetailModel.h"

#include <exception>

#include <QPointer>

#include "support/Text.h"

namespace kelvora::ui {

TeamTestFileInfoDetailModel::TeamTestFileInfoDetailModel(TestFileInfo fileInfo,
                                                         std::optional<std::string> applicationName,
                                                         TestFileDetailActions actions, Reader reread, QObject* parent)
    : QObject(parent), fileInfo_(std::move(fileInfo)), applicationName_(std::move(applicationName)),
      actions_(std::move(actions)), reread_(std::move(reread)) {}

TeamTestFileInfoDetailModel::~TeamTestFileInfoDetailModel() = default;

bool TeamTestFileInfoDetailModel::isAttached() const {
    return fileInfo_.localFilePath && !fileInfo_.localFilePath->empty();
}

bool TeamTestFileInfoDetailModel::showsPromotion() const {
    return fileInfo_.origin() == TestFileOrigin::local && static_cast<bool>(actions_.promoteLocalFile);
}

void TeamTestFileInfoDetailModel::setPromoteURLInput(std::string text) {
    if (promoteURLInput_ == text) return;
    promoteURLInput_ = std::move(text);
    Q_EMIT changed();
}

bool TeamTestFileInfoDetailModel::canPromote() const {
    return !isPromoting_ && !text::trimWhitespaceAndNewlines(promoteURLInput_).empty();
}

void TeamTestFileInfoDetailModel::promote() {
    const auto url = text::trimWhitespaceAndNewlines(promoteURLInput_);
    if (url.empty() || isPromoting_) return;
    isPromoting_ = true;
    Q_EMIT changed();
    if (!actions_.promoteLocalFile) {
        isPromoting_ = false;
        Q_EMIT changed();
        return;
    }
    // The promotion is the presenter's: it runs to its end though the sheet closes meanwhile.
    actions_.promoteLocalFile(fileInfo_, url, [self = QPointer(this)](bool promoted) {
        if (!self || self->closed_) return;
        self->isPromoting_ = false;
        self->refresh();
        if (promoted) Q_EMIT self->dismissRequested();
    });
}

void TeamTestFileInfoDetailModel::reveal() {
    if (actions_.revealInFinder) actions_.revealInFinder(fileInfo_);
}

void TeamTestFileInfoDetailModel::detach() {
    if (!actions_.detachLocalFile) return;
    actions_.detachLocalFile(fileInfo_, [self = QPointer(this)] {
        if (self && !self->closed_) self->refresh();
    });
}

void TeamTestFileInfoDetailModel::refresh() {
    if (reread_) {
        try {
            if (auto stored = reread_(fileInfo_.id)) fileInfo_ = std::move(*stored);
        } catch (const std::exception&) {
            // An unreadable store keeps the record as last read.
        }
    }
    Q_EMIT changed();
}

} // namespace kelvora::ui
