#include <QApplication>

#include "window/form1.h"

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    vantorel::Form1 window;
    window.show();
    return app.exec();
}
