#include <signal.h>

#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTimer>
#include <QWidget>

#include "app/gui/TerminationSignal.h"

namespace kelvora {
namespace {

// A window that answers its close later, as the Test Driver window asks first.
class DecliningWindow : public QWidget {
protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
};

TEST(TerminationSignalTest, ASignalEndsTheLoopEvenWhenAWindowDeclinesToClose) {
    const TerminationSignal termination;
    DecliningWindow window;
    window.show();
    QTimer::singleShot(0, [] { ::raise(SIGTERM); });
    // Only a bound for the wait: a loop the signal failed to end returns 7.
    QTimer::singleShot(30000, [] { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
}

} // namespace
} // namespace kelvora
