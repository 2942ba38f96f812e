#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle("Kelvora");
    window.resize(1361, 760);
    window.show();
    return app.exec();
}
