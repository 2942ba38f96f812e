/*
 * Puts a hidden status line above the test file help and runs the add sheet for it. The help's
 * button leads to openAddSheet(), which asks the factory for a model, builds the sheet and
 * presents it over the window; the sheet's two callbacks then report back through showStatus().
 */
#include "ui/testfiles/TestFilesWelcomePage.h"

#include <utility>

#include <QLabel>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/base/WindowRegistry.h"
#include "ui/testfiles/AddTestFileInfoView.h"
#include "ui/testfiles/TestFileInfoContent.h"

namespace kelvora::ui {

TestFilesWelcomePage::TestFilesWelcomePage(MakeModel makeModel, ClipboardService& clipboard, Scheduler& scheduler,
                                           QWidget* parent)
    : QWidget(parent), makeModel_(std::move(makeModel)) {
    setObjectName("page.testFileInfos");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    status_ = new QLabel;
    status_->setObjectName("testFiles.status");
    status_->setWordWrap(true);
    status_->setContentsMargins(24, 12, 24, 12);
    status_->setFont(Theme::font(TextStyle::callout));
    status_->setVisible(false);
    column->addWidget(status_);
    // Stays empty without a model factory, which makes the help show its toolbar hint instead of a
    // button.
    std::function<void()> onAdd;
    if (makeModel_) onAdd = [this] { openAddSheet(); };
    column->addWidget(new TestFileInfoContent(std::move(onAdd), clipboard, scheduler), 1);
}

void TestFilesWelcomePage::showStatus(const QString& text) {
    status_->setText(text);
    // A hidden label takes no room in the layout, so an empty text also removes the line's
    // margins.
    status_->setVisible(!text.isEmpty());
}

// The static cast holds because openAddSheet() stores nothing but an AddTestFileInfoView in
// `sheet_`. Null before the first sheet and after a sheet is deleted.
AddTestFileInfoView* TestFilesWelcomePage::addSheet() const { return static_cast<AddTestFileInfoView*>(sheet_.data()); }

void TestFilesWelcomePage::openAddSheet() {
    // One sheet at a time: QPointer clears itself when the sheet is deleted, which allows the next
    // one.
    if (sheet_ || !makeModel_) return;
    auto model = makeModel_(window());
    // The factory may decline with null; then no sheet opens and the status line stays as it was.
    if (!model) return;
    auto* sheet = new AddTestFileInfoView(
        std::move(model),
        [this](const std::optional<std::string>& notice) {
            showStatus(notice ? QString::fromStdString(*notice) : localized("Test file registered."));
        },
        [this](const Uuid& existing) {
            showStatus(localized("This build is already registered as record %@.", std::vector<RunTextArg>{existing.toString()}));
        },
        window());
    // Stored before presenting, so the guard above and addSheet() already see the sheet while
    // presentSheet() runs.
    sheet_ = sheet;
    presentSheet(sheet, window());
}

} // namespace kelvora::ui
