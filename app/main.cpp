#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name assistive technology gives the program; the window title stays as it is, as
    // no display name is set.
    QCoreApplication::setApplicationName(QStringLiteral("Vantorel"));
    // Ties the running window to its desktop entry, and so to its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTOREL_APP_ID));

    vantorel::Form1 window;
    window.show();
    // The window icon follows the first map: decoding and sending it first would hold the
    // window up. One small size is enough; menus take the desktop entry's theme icons.
    QTimer::singleShot(
        0, &app, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48.png"))); });
    return app.exec();
}
