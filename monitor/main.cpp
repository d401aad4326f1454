#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QString::fromUtf8("ZEF USB Монитор v1.5.9"));
    window.resize(1326, 694);
    window.show();
    return app.exec();
}
