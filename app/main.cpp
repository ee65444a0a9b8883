#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <cstdlib>

#include "window/form1.h"
#include "window/translations.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    // The name assistive technology gives the program; the window title stays as it is, as
    // no display name is set.
    QCoreApplication::setApplicationName(QStringLiteral("Vantorel"));
    // Ties the running window to its desktop entry, and so to its icon and name.
    QGuiApplication::setDesktopFileName(QStringLiteral(VANTOREL_APP_ID));

    vantorel::LoadTranslations();

    vantorel::Form1 window;
    window.show();
    // The window icon follows the first map: decoding and sending it first would hold the
    // window up. One small size is enough; menus take the desktop entry's theme icons.
    QTimer::singleShot(
        0, &app, [] { QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/48.png"))); });
    const int status = app.exec();
    // On Wayland, Qt 6.4 can deadlock tearing down its display connection (the main thread
    // waits for its event thread, which waits on a read that never ends), and the closed
    // window would leave the program running. Nothing is left to save: end here.
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland"))) std::_Exit(status);
    return status;
}
