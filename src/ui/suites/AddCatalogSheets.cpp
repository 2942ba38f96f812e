/*
 * Builds the two creation forms and wires each to its view model. Edits go from the widgets into
 * the model's setters, the model emits changed, and a render lambda copies model state back into
 * the sheet. The widgets' handlers hold the model by shared pointer, so it lives at least as long
 * as the sheet, while render holds it weakly. In both builders the signal connection is cut when
 * the sheet is destroyed, because render works on raw widget pointers.
 */
#include "ui/suites/AddCatalogSheets.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "ui/base/Texts.h"
#include "ui/base/Theme.h"
#include "ui/plans/AddTestPlanViewModel.h"
#include "ui/suites/AddTestSuiteViewModel.h"
#include "ui/suites/CatalogAddSheet.h"

namespace kelvora::ui {

namespace {

// A labelled group of the form: label, control, hint.
QVBoxLayout* formGroup(QVBoxLayout* form, const QString& label, QWidget* control, QLabel* hint) {
    // The widgets are created without a parent; once the group is added to a form that belongs to
    // a widget, Qt's layout code gives them that widget as parent and owner.
    auto* group = new QVBoxLayout;
    group->setSpacing(6);
    auto* title = new QLabel(label);
    title->setFont(Theme::font(TextStyle::callout, QFont::Medium));
    group->addWidget(title);
    // A null control or hint is left out, so the layout indexes depend on what was passed: the
    // title is at 0 and the control, if there is one, at 1.
    if (control) group->addWidget(control);
    if (hint) {
        hint->setFont(Theme::font(TextStyle::caption));
        hint->setWordWrap(true);
        Theme::setForeground(hint, Theme::style(Hierarchy::secondary));
        group->addWidget(hint);
    }
    form->addLayout(group);
    // Returned so that a caller can insert further widgets into the group, as the cases group does
    // with its counter.
    return group;
}

QPlainTextEdit* descriptionEditor(const char* name) {
    auto* editor = new QPlainTextEdit;
    editor->setObjectName(name);
    // Tab moves on to the next field instead of typing a tab character into the description.
    editor->setTabChangesFocus(true);
    editor->setMinimumHeight(90);
    editor->setMaximumHeight(140);
    return editor;
}

} // namespace

// The sheet's fields are built first, then render, then the handlers, and only after connecting to
// changed are the applications loaded. Name, picker and ticks are redrawn from the model; the
// description flows only from the editor to the model.
CatalogAddSheet* makeAddTestSuiteSheet(std::shared_ptr<AddTestSuiteViewModel> model, std::function<void()> onCompleted,
                                       QWidget* parent) {
    auto* sheet = new CatalogAddSheet(localized("testSuites.addSheet.title"), localized("testSuites.addSheet.create"),
                                      std::move(onCompleted), parent);
    sheet->setMinimumSize(520, 480);
    auto* form = sheet->form();
    auto* picker = new QComboBox;
    picker->setObjectName("addSuite.application");
    auto* appHint = new QLabel;
    formGroup(form, localized("testSuites.addSheet.appLabel"), picker, appHint);
    auto* name = new QLineEdit;
    name->setObjectName("addSuite.name");
    name->setPlaceholderText(localized("testSuites.addSheet.namePlaceholder"));
    formGroup(form, localized("testSuites.addSheet.nameLabel"), name, new QLabel(localized("testSuites.addSheet.nameHint")));
    auto* description = descriptionEditor("addSuite.description");
    formGroup(form, localized("testSuites.addSheet.descriptionLabel"), description,
              new QLabel(localized("testSuites.addSheet.descriptionHint")));
    auto* casesLabel = new QLabel;
    auto* cases = new QStackedWidget;
    auto* needApp = new QLabel(localized("testSuites.addSheet.casesNeedApp"));
    needApp->setAlignment(Qt::AlignCenter);
    needApp->setWordWrap(true);
    needApp->setMinimumHeight(90);
    auto* empty = new QLabel(localized("testSuites.addSheet.casesEmptyTitle") + "\n" +
                             localized("testSuites.addSheet.casesEmptyHint"));
    empty->setObjectName("addSuite.casesEmpty");
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setMinimumHeight(110);
    auto* list = new QListWidget;
    list->setObjectName("addSuite.cases");
    list->setMinimumHeight(140);
    list->setMaximumHeight(280);
    // The order of these three pages is the index that render picks: 0 asks for an application, 1
    // says there are no cases, 2 is the list.
    cases->addWidget(needApp);
    cases->addWidget(empty);
    cases->addWidget(list);
    auto* casesGroup = formGroup(form, localized("testSuites.addSheet.casesLabel"), cases,
                                 new QLabel(localized("testSuites.addSheet.casesHint")));
    // Index 1 puts the counter between the group's title and the stacked pages. It also gives the
    // label a place in the sheet; without a parent, making it visible would open it as a window of
    // its own.
    casesGroup->insertWidget(1, casesLabel);

    // Runs on each change of the model, typing in the name included, and rebuilds the picker and
    // the list from scratch. The weak pointer avoids a cycle in which the model's own signal would
    // keep the model alive.
    const auto render = [=, weak = std::weak_ptr<AddTestSuiteViewModel>(model)] {
        auto m = weak.lock();
        if (!m) return;
        // Clearing and refilling the picker changes its current index. Unblocked, that would run
        // the handler below, which would drop the chosen application and with it the ticked cases,
        // and set off another render.
        const QSignalBlocker blockPicker(picker);
        picker->clear();
        picker->addItem(localized("testSuites.addSheet.appPickerPlaceholder"));
        for (const auto& app : m->applications())
            picker->addItem(QString::fromStdString(app.appName), QString::fromStdString(app.id.toString()));
        const auto& chosen = m->selectedApplication();
        // Row 0 is the placeholder, so the search starts at 1 and 0 remains when nothing is chosen
        // or matches. With the second application chosen, current becomes 2.
        int current = 0;
        for (int i = 1; chosen && i < picker->count(); ++i)
            if (picker->itemData(i).toString().toStdString() == chosen->id.toString()) current = i;
        picker->setCurrentIndex(current);
        picker->setEnabled(!m->applications().empty());
        appHint->setText(m->applications().empty() ? localized("testSuites.addSheet.appEmpty")
                                                   : localized("testSuites.addSheet.appHint"));
        // Writing only a differing text leaves the cursor alone while the user types. setText does
        // not emit textEdited, so this does not come back as an edit.
        if (name->text().toStdString() != m->name()) name->setText(QString::fromStdString(m->name()));
        const auto& ticked = m->selectedCaseIds();
        casesLabel->setText(ticked.empty() ? QString() : localized("(%lld)", {static_cast<long long>(ticked.size())}));
        casesLabel->setVisible(!ticked.empty());
        list->clear();
        for (const auto& c : m->casesPool()) {
            const auto at = std::find(ticked.begin(), ticked.end(), c.id);
            // The number is the case's place in the ticking order, not in the list. With B ticked
            // first and A second, A's row shows 2 and B's shows 1, wherever they stand in the
            // pool.
            const QString mark = at == ticked.end() ? QStringLiteral("☐  ")
                                                    : QStringLiteral("☑ %1  ").arg(at - ticked.begin() + 1);
            auto* item = new QListWidgetItem(mark + QString::fromStdString(c.title), list);
            item->setData(Qt::UserRole, QString::fromStdString(c.id.toString()));
        }
        cases->setCurrentIndex(!chosen ? 0 : m->casesPool().empty() ? 1 : 2);
        sheet->show(CatalogAddSheet::State{m->canSubmit(), m->isSubmitting(), m->saveSucceeded(), m->errorMessage()});
    };
    // The placeholder row carries no data, so its id is an empty string that matches no
    // application, and choosing it clears the selection. Other rows are looked up by id in the
    // model's current list.
    QObject::connect(picker, &QComboBox::currentIndexChanged, sheet, [model, picker](int index) {
        std::optional<TestedApplication> chosen;
        const auto id = picker->itemData(index).toString().toStdString();
        for (const auto& app : model->applications())
            if (app.id.toString() == id) chosen = app;
        model->setSelectedApplication(chosen);
    });
    QObject::connect(name, &QLineEdit::textEdited, sheet, [model](const QString& text) { model->setName(text.toStdString()); });
    // textChanged also fires for changes made by code, but render does not write to this editor,
    // so no loop arises.
    QObject::connect(description, &QPlainTextEdit::textChanged, sheet, [model, description] {
        model->setSuiteDescription(description->toPlainText().toStdString());
    });
    // The id is copied out of the item before the toggle, because the render that follows clears
    // the list and deletes the item.
    QObject::connect(list, &QListWidget::itemClicked, sheet, [model](QListWidgetItem* item) {
        model->toggleCase(Uuid::fromString(item->data(Qt::UserRole).toString().toStdString()));
    });
    sheet->onCreate = [model] { model->submit(); };
    // Connected before the applications are loaded, so the changes that loading reports reach the
    // sheet. The shared pointer lets the destroyed handler keep the connection until it has to cut
    // it.
    auto connection = std::make_shared<Connection>(model->changed.connect(render));
    QObject::connect(sheet, &QObject::destroyed, [model, connection] { connection->disconnect(); });
    model->loadApplications();
    render();
    name->setFocus();
    return sheet;
}

// Here the fields only feed the model and are not written back, so render has nothing to do but
// pass on the submit state. No data has to be loaded before the first render.
CatalogAddSheet* makeAddTestPlanSheet(std::shared_ptr<AddTestPlanViewModel> model, std::function<void()> onCompleted,
                                      QWidget* parent) {
    auto* sheet = new CatalogAddSheet(localized("testPlans.addSheet.title"), localized("testPlans.addSheet.create"),
                                      std::move(onCompleted), parent);
    sheet->setMinimumSize(480, 360);
    auto* name = new QLineEdit;
    name->setObjectName("addPlan.name");
    name->setPlaceholderText(localized("testPlans.addSheet.namePlaceholder"));
    formGroup(sheet->form(), localized("testPlans.addSheet.nameLabel"), name,
              new QLabel(localized("testPlans.addSheet.nameHint")));
    auto* description = descriptionEditor("addPlan.description");
    formGroup(sheet->form(), localized("testPlans.addSheet.descriptionLabel"), description,
              new QLabel(localized("testPlans.addSheet.descriptionHint")));
    const auto render = [sheet, weak = std::weak_ptr<AddTestPlanViewModel>(model)] {
        if (auto m = weak.lock())
            sheet->show(CatalogAddSheet::State{m->canSubmit(), m->isSubmitting(), m->saveSucceeded(), m->errorMessage()});
    };
    QObject::connect(name, &QLineEdit::textEdited, sheet, [model](const QString& text) { model->setName(text.toStdString()); });
    QObject::connect(description, &QPlainTextEdit::textChanged, sheet, [model, description] {
        model->setPlanDescription(description->toPlainText().toStdString());
    });
    sheet->onCreate = [model] { model->submit(); };
    auto connection = std::make_shared<Connection>(model->changed.connect(render));
    // A model that is also held elsewhere can outlive the sheet; disconnecting keeps its later
    // changes from calling render on a deleted sheet.
    QObject::connect(sheet, &QObject::destroyed, [model, connection] { connection->disconnect(); });
    render();
    name->setFocus();
    return sheet;
}

} // namespace kelvora::ui
