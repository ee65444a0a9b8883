// The floor for start-up: a bare Qt Widgets window of the calculator's size with the same
// number and kinds of controls, and nothing else.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(290, 396);
    auto* button = new QPushButton(QStringLiteral("Compute"), &window);
    button->setGeometry(24, 32, 81, 25);
    for (int row = 0; row < 6; ++row) {
        auto* label = new QLabel(QStringLiteral("label"), &window);
        label->setGeometry(16, 88 + 40 * row, 41, 25);
        auto* box = new QLineEdit(QStringLiteral("149597870691"), &window);
        box->setGeometry(56, 88 + 40 * row, 201, 25);
    }
    window.show();
    return app.exec();
}
