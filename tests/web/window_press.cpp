// The window's press, for scripts/web bench to set beside the page's: QPushButton::click() on
// Compute with the defaults until the L1 box holds the result, as the page's press is timed.
// Prints the median over N rounds (argument) of 1,000 presses, in ns per press.

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "window/form1.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 21;
    vantorel::Form1 form;
    form.show();
    auto* button = form.findChild<QPushButton*>(QStringLiteral("btnComputeL1"));
    auto* l1 = form.findChild<QLineEdit*>(QStringLiteral("txtL1"));
    if (button == nullptr || l1 == nullptr) return 1;
    const QString expected = QStringLiteral("1491544586.75608");
    constexpr int kPresses = 1000;
    std::vector<double> perPress;
    for (int round = 0; round < rounds; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kPresses; ++i) {
            l1->clear();
            button->click();
            if (l1->text() != expected) return 1;
        }
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - start;
        perPress.push_back(elapsed.count() / kPresses);
        QApplication::processEvents();
    }
    std::sort(perPress.begin(), perPress.end());
    std::printf("%.0f\n", perPress[perPress.size() / 2]);
    return 0;
}
