/*
 * Opens the detail windows for suites, plans, test cases and applications. Each open call gives
 * the window registry a kind, an id and a builder; the builder takes its content from the
 * registered content function, or from a placeholder showing the entity's name, and wraps it in a
 * titled, sized window. A suite's window also gets a callback that leads back to retitleSuite,
 * which finds the window by the same kind and id.
 */
#include "ui/main/DetailWindows.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>
#include <QWidget>

#include "ui/base/Texts.h"
#include "ui/base/WindowRegistry.h"

namespace kelvora::ui {

namespace {

// The window has no parent, so it stands on its own beside the main window; the layout makes it
// the parent of the content.
QWidget* detailWindow(QWidget* content, const QString& title, QSize size, QSize minimum, const char* objectName) {
    // Once hints are given, the title bar has just what they ask for: here a title, close and
    // maximize, but no minimize.
    auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                            Qt::WindowMaximizeButtonHint);
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    window->setMinimumSize(minimum);
    // The minimum wins over a smaller preferred size, per dimension: a test case asks for 480x560
    // with a minimum of 540x560 and opens at 540x560.
    window->resize(size.expandedTo(minimum));
    // Comes after the resize, because the centred position depends on the final size.
    centreOnScreen(window);
    return window;
}

// Returned without a parent; detailWindow's layout takes it over.
QWidget* placeholder(const QString& text) {
    auto* label = new QLabel(text);
    label->setObjectName("detailWindow.placeholder");
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    return label;
}

} // namespace

QString DetailWindows::suiteTitle(const std::string& name) {
    return localized("testSuites.detail.title") + QStringLiteral(" — ") + QString::fromStdString(name);
}

QString DetailWindows::planTitle(const std::string& name) {
    return localized("testPlans.detail.title") + QStringLiteral(" — ") + QString::fromStdString(name);
}

QString DetailWindows::testCaseTitle(const std::string& title) {
    return localized("Test Case") + QStringLiteral(" — ") + QString::fromStdString(title);
}

QString DetailWindows::applicationTitle(const std::string& name) {
    return localized("Application") + QStringLiteral(" — ") + QString::fromStdString(name);
}

QWidget* DetailWindows::openSuite(const TestSuite& suite, const std::vector<TestCase>& attachedCases,
                                  SuiteWindowHooks hooks) {
    const auto id = suite.id;
    // Replaces whatever the caller had set here. It captures the id and not the suite, so it still
    // finds the window after the name has changed, and it needs this object to outlive the content
    // that calls it.
    hooks.onSuiteNameDidChange = [this, id](const std::string& name) { retitleSuite(id, name); };
    // The builder captures the arguments by reference, so it is valid only during this call and
    // must not be stored.
    return registry_.open(suiteKind, id.toString(), [&] {
        QWidget* content = suiteContent_ ? suiteContent_(suite, attachedCases, hooks)
                                         : placeholder(QString::fromStdString(suite.name));
        return detailWindow(content, suiteTitle(suite.name), suiteSize, suiteMinimumSize, "testSuiteDetailWindow");
    });
}

QWidget* DetailWindows::openPlan(const TestPlan& plan, const std::vector<TestSuite>& attachedSuites,
                                 PlanWindowHooks hooks) {
    return registry_.open(planKind, plan.id.toString(), [&] {
        // The hooks are moved out, so the builder can be run just once per call.
        QWidget* content = planContent_ ? planContent_(plan, attachedSuites, std::move(hooks))
                                        : placeholder(QString::fromStdString(plan.name));
        return detailWindow(content, planTitle(plan.name), suiteSize, suiteMinimumSize, "testPlanDetailWindow");
    });
}

QWidget* DetailWindows::openTestCase(const TestCase& testCase) {
    return registry_.open(testCaseKind, testCase.id.toString(), [&] {
        QWidget* content = testCaseContent_ ? testCaseContent_(testCase) : placeholder(QString::fromStdString(testCase.title));
        return detailWindow(content, testCaseTitle(testCase.title), testCaseSize, testCaseMinimumSize,
                            "testCaseDetailWindow");
    });
}

QWidget* DetailWindows::openApplication(const TestedApplication& application) {
    return registry_.open(applicationKind, application.id.toString(), [&] {
        QWidget* content = applicationContent_ ? applicationContent_(application)
                                               : placeholder(QString::fromStdString(application.appName));
        return detailWindow(content, applicationTitle(application.appName), applicationSize, applicationMinimumSize,
                            "applicationDetailWindow");
    });
}

void DetailWindows::retitleSuite(const Uuid& suiteId, const std::string& name) {
    // Without an open window for the suite there is nothing to retitle and the name is dropped;
    // the next opening takes its title from the suite it is given.
    if (QWidget* window = registry_.find(suiteKind, suiteId.toString())) window->setWindowTitle(suiteTitle(name));
}

} // namespace kelvora::ui
