#include "form1.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>
#include <algorithm>
#include <utility>
#include <vector>

#include "accessible_box.h"
#include "box_descriptions.h"
#include "compute_action.h"
#include "control_table.h"
#include "outcome_texts.h"

namespace vantorel {

namespace {

QWidget* MakeControl(const ControlSpec& entry, QWidget* parent) {
    QWidget* control = nullptr;
    const QString text = QString::fromUtf8(entry.text);
    switch (entry.kind) {
        case ControlKind::Button: {
            auto* button = new QPushButton(text, parent);
            // Neither default nor auto-default: the window has no default button, and none is
            // pressed by Enter in a box.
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

// The shared texts in the window's language, through Qt's translators.
std::string Translated(const char* context, const char* source, const char* comment) {
    return QCoreApplication::translate(context, source, comment).toStdString();
}

}  // namespace

Form1::Form1(QWidget* parent) : QWidget(parent) {
    InstallAccessibleInterfaces();  // before any control is made, and so asked for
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
    for (const BoxDescription& entry : kBoxDescriptions) {
        auto* box = findChild<QLineEdit*>(QString::fromUtf8(entry.box));
        const QString text = tr(entry.text);
        box->setToolTip(text);
        box->setAccessibleDescription(text);
    }

    btnComputeL1_ = findChild<QPushButton*>(QStringLiteral("btnComputeL1"));
    txtSMA_ = findChild<QLineEdit*>(QStringLiteral("txtSMA"));
    txtM1_ = findChild<QLineEdit*>(QStringLiteral("txtM1"));
    txtM2_ = findChild<QLineEdit*>(QStringLiteral("txtM2"));
    txtL1_ = findChild<QLineEdit*>(QStringLiteral("txtL1"));
    txtVelocity_ = findChild<QLineEdit*>(QStringLiteral("txtVelocity"));
    connect(btnComputeL1_, &QPushButton::clicked, this, &Form1::btnComputeL1_Click);
    // Enter presses the focused button, as on every desktop. Auto-default would do that too,
    // but a focused auto-default button becomes the default one, drawn and reported so, and
    // the window has none.
    btnComputeL1_->installEventFilter(this);
    // The platform's Quit sequence; where it has none (Windows), Ctrl+Q as on the others.
    const QKeySequence quitKeys = QKeySequence(QKeySequence::Quit).isEmpty()
                                      ? QKeySequence(Qt::CTRL | Qt::Key_Q)
                                      : QKeySequence(QKeySequence::Quit);
    auto* quit = new QShortcut(quitKeys, this);
    connect(quit, &QShortcut::activated, this, &QWidget::close);
}

bool Form1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == btnComputeL1_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (enter && modifiers == Qt::NoModifier && !key->isAutoRepeat()) {
            btnComputeL1_->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Form1::btnComputeL1_Click() {
    const ComputeOutcome outcome =
        Compute(txtM1_->text().toStdString(), txtM2_->text().toStdString(),
                txtSMA_->text().toStdString(), QLocale::system().decimalPoint().toStdString());
    switch (outcome.step) {
        case ComputeOutcome::Step::Inputs:
            // The results stand while the message is up; after it, none from other inputs.
            ReportFault(outcome);
            txtL1_->clear();
            txtVelocity_->clear();
            return;
        case ComputeOutcome::Step::Velocity:
            txtL1_->setText(QString::fromStdString(outcome.l1));
            txtVelocity_->clear();  // an older velocity beside the new distance would mislead
            ReportFault(outcome);
            return;
        case ComputeOutcome::Step::Done:
            break;
    }
    txtL1_->setText(QString::fromStdString(outcome.l1));
    txtVelocity_->setText(QString::fromStdString(outcome.velocity));
    AnnounceResults();
}

// The results change in boxes without the focus, which a screen reader does not voice; the
// focus stays on the button, so the button tells them.
void Form1::AnnounceResults() {
    const std::string message = AnnouncementText(txtL1_->text().toStdString(),
                                                 txtVelocity_->text().toStdString(), Translated);
    Announce(btnComputeL1_, QString::fromStdString(message));
}

void Form1::ReportFault(const ComputeOutcome& outcome) {
    QMessageBox box(QMessageBox::Critical, QString::fromUtf8(kWindowTitle),
                    QString::fromStdString(FaultText(outcome.fault, Translated)), QMessageBox::Ok,
                    this);
    box.setInformativeText(QString::fromStdString(ReadingsText(outcome, Translated)));
    // Selectable, so that the user can copy the message into a report.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

}  // namespace vantorel
