#include "form1.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "control_table.h"
#include "number_text.h"
#include "solver/l1_solver.h"

namespace vantorel {

namespace {

QWidget* MakeControl(const ControlSpec& entry, QWidget* parent) {
    QWidget* control = nullptr;
    const QString text = QString::fromUtf8(entry.text);
    switch (entry.kind) {
        case ControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            // Neither default nor auto-default: Enter in a box must not press Compute.
            button->setAutoDefault(false);
            button->setDefault(false);
            control = button;
            break;
        }
        case ControlKind::Label:
            control = new QLabel(text, parent);
            control->setFocusPolicy(Qt::NoFocus);
            break;
        case ControlKind::TextBox:
            control = new QLineEdit(text, parent);
            break;
    }
    control->setObjectName(QString::fromUtf8(entry.name));
    control->setGeometry(TwipsToPixels(entry.left), TwipsToPixels(entry.top),
                         TwipsToPixels(entry.width), TwipsToPixels(entry.height));
    return control;
}

double ReadBox(const QLineEdit* box) { return ParseNumber(box->text().toStdString()); }

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromUtf8(kWindowTitle));
    // Nothing is laid out again, so the size is fixed: tiling desktops float the window rather
    // than stretch it, and none offers to maximise it.
    setFixedSize(TwipsToPixels(kClientWidthTwips), TwipsToPixels(kClientHeightTwips));

    std::vector<std::pair<int, QWidget*>> focusable;
    for (const ControlSpec& entry : kControls) {
        QWidget* control = MakeControl(entry, this);
        if (entry.kind != ControlKind::Label) focusable.emplace_back(entry.tabIndex, control);
    }
    for (const ControlSpec& entry : kControls) {
        if (entry.buddy == nullptr) continue;
        auto* label = findChild<QLabel*>(QString::fromUtf8(entry.name));
        label->setBuddy(findChild<QWidget*>(QString::fromUtf8(entry.buddy)));
    }
    std::sort(focusable.begin(), focusable.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    for (std::size_t i = 1; i < focusable.size(); ++i) {
        QWidget::setTabOrder(focusable[i - 1].second, focusable[i].second);
    }
    focusable.front().second->setFocus(Qt::OtherFocusReason);

    txtSMA_ = findChild<QLineEdit*>(QStringLiteral("txtSMA"));
    txtM1_ = findChild<QLineEdit*>(QStringLiteral("txtM1"));
    txtM2_ = findChild<QLineEdit*>(QStringLiteral("txtM2"));
    txtL1_ = findChild<QLineEdit*>(QStringLiteral("txtL1"));
    txtVelocity_ = findChild<QLineEdit*>(QStringLiteral("txtVelocity"));
    connect(findChild<QPushButton*>(QStringLiteral("btnComputeL1")), &QPushButton::clicked, this,
            &Form1::btnComputeL1_Click);
}

void Form1::btnComputeL1_Click() {
    const std::string separator = QLocale::system().decimalPoint().toStdString();
    try {
        const double m1 = ReadBox(txtM1_);
        const double m2 = ReadBox(txtM2_);
        const double sma = ReadBox(txtSMA_);
        const L1Solution solution = ComputeL1(m1, m2, sma);
        txtL1_->setText(QString::fromStdString(FormatNumber(solution.l1Distance, separator)));
        double velocity = 0.0;
        try {
            velocity = OrbitalVelocity(sma, solution.l1Distance, solution.referencePeriod);
        } catch (const ComputeFault&) {
            txtVelocity_->clear();  // an older velocity beside the new distance would mislead
            throw;
        }
        txtVelocity_->setText(QString::fromStdString(FormatNumber(velocity, separator)));
    } catch (const ComputeFault& fault) {
        ReportFault(fault);
    }
}

void Form1::ReportFault(const ComputeFault& fault) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kWindowTitle),
                    QString::fromUtf8(FaultName(fault.kind())), QMessageBox::Ok, this);
    box.setInformativeText(tr("Check sma, m1 and m2, then press Compute again."));
    // Selectable, so that the user can copy the message into a report.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

}  // namespace vantorel
