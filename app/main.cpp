#include <QApplication>
#include <QIcon>

#include "window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // Ties the running window to its desktop entry, and so to its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantorel.Vantorel"));
    // One small size is all a window icon needs (menus take the desktop entry's theme icons);
    // decoding and sending larger ones would hold up the first map of the window.
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48.png")));

    vantorel::Form1 window;
    window.show();
    return app.exec();
}
