#include "window/form1.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <QWindow>
#include <QtTest>
#include <clocale>
#include <memory>

#include "window/translation_context.h"
#include "window/translations.h"

using vantorel::Form1;

namespace {

// Answers every modal dialog at once so that none can block a test, and keeps what it said.
class ModalWatcher : public QObject {
  public:
    struct Seen {
        QString title;
        QString text;
        QString informative;
        Qt::TextInteractionFlags flags;
        QString l1, velocity;  // the result boxes while the message is up
        QString ok;            // the OK button's text
    };

    ModalWatcher() {
        connect(&timer_, &QTimer::timeout, this, &ModalWatcher::Poll);
        timer_.start(5);
    }

    QList<Seen> TakeSeen() { return std::exchange(seen_, {}); }
    void Watch(QWidget* window) { window_ = window; }

  private:
    void Poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        auto* box = qobject_cast<QMessageBox*>(modal);
        Seen seen{modal->windowTitle(), QString(), QString(), {}, QString(), QString(), QString()};
        if (box != nullptr) {
            seen.text = box->text();
            seen.informative = box->informativeText();
            seen.flags = box->textInteractionFlags();
            if (box->button(QMessageBox::Ok) != nullptr)
                seen.ok = box->button(QMessageBox::Ok)->text();
        }
        if (window_ != nullptr) {
            seen.l1 = window_->findChild<QLineEdit*>("txtL1")->text();
            seen.velocity = window_->findChild<QLineEdit*>("txtVelocity")->text();
        }
        seen_.append(seen);
        if (box != nullptr && box->button(QMessageBox::Ok) != nullptr) {
            box->button(QMessageBox::Ok)->click();
        } else {
            modal->close();
        }
    }

    QTimer timer_;
    QList<Seen> seen_;
    QPointer<QWidget> window_;
};

// Every text an assistive technology can read at a and below it: names, descriptions, help
// texts and values.
QStringList TreeTexts(QAccessibleInterface* a) {
    QStringList texts;
    for (QAccessible::Text t :
         {QAccessible::Name, QAccessible::Description, QAccessible::Help, QAccessible::Value}) {
        texts << a->text(t);
    }
    for (int i = 0; i < a->childCount(); ++i) {
        if (QAccessibleInterface* child = a->child(i)) texts << TreeTexts(child);
    }
    return texts;
}

// The language LoadTranslations chose at the start, as the program does.
QString loadedLanguage;

}  // namespace

class Form1Test : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();

    void window();
    void textsAreFiledUnderTheClass();
    void controls_data();
    void controls();
    void tabOrder();
    void buddies();
    void compute_data();
    void compute();
    void secondPressGivesTheSameTexts();
    void enterAndEscapeDoNotCompute();
    void spaceOnTheButtonComputes();
    void enterOnTheButtonComputes_data();
    void enterOnTheButtonComputes();
    void heldEnterPressesOnce_data();
    void heldEnterPressesOnce();
    void quitShortcutCloses_data();
    void quitShortcutCloses();
    void unitsInDescriptions_data();
    void unitsInDescriptions();
    void oneAttributeRunOverTheText();
    void faults_data();
    void faults();
    void decimalCommaLocale();
    void everyLanguageUnderDecimalCommas_data();
    void everyLanguageUnderDecimalCommas();
    void language_data();
    void language();
    void accessibleNames_data();
    void accessibleNames();
    void resultsReadByAssistiveTechnology();
    void doubleScale();
    void fiftyPressesGiveTheSameTexts();
    void fullBoxIsReadPromptly();

  private:
    QLineEdit* Box(const char* name) const { return form_->findChild<QLineEdit*>(name); }
    // The window keeps its size: its limits equal it, on the widget and on the native window.
    void CheckFixedSize() const {
        QCOMPARE(form_->size(), QSize(290, 396));  // logical pixels
        QCOMPARE(form_->minimumSize(), form_->size());
        QCOMPARE(form_->maximumSize(), form_->size());
        QCOMPARE(form_->windowHandle()->minimumSize(), form_->size());
        QCOMPARE(form_->windowHandle()->maximumSize(), form_->size());
    }
    void PressCompute() {
        QTest::mouseClick(form_->findChild<QPushButton*>("btnComputeL1"), Qt::LeftButton);
    }
    // A press with one box's text changed, which is then put back: the dialogs it raised.
    QList<ModalWatcher::Seen> PressWith(const char* box, const QString& text) {
        const QString typed = Box(box)->text();
        Box(box)->setText(text);
        PressCompute();
        Box(box)->setText(typed);
        return watcher_.TakeSeen();
    }

    std::unique_ptr<Form1> form_;
    ModalWatcher watcher_;
};

void Form1Test::init() {
    form_ = std::make_unique<Form1>();
    watcher_.Watch(form_.get());
    form_->show();
    form_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void Form1Test::cleanup() {
    form_.reset();
    const auto seen = watcher_.TakeSeen();
    for (const auto& s : seen) qWarning() << "unexpected dialog:" << s.title << s.text;
    QVERIFY2(seen.isEmpty(), "a modal dialog appeared that the test did not expect");
}

void Form1Test::window() {
    // The platform plugin the entry asks for, where it names one (windows, under Wine).
    const QByteArray platform = qgetenv("VANTOREL_EXPECT_PLATFORM");
    if (!platform.isEmpty()) QCOMPARE(QGuiApplication::platformName().toUtf8(), platform);
    QCOMPARE(form_->windowTitle(), QStringLiteral("Vantorel"));
    CheckFixedSize();
    QCOMPARE(form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly).size(), 13);
}

// The window's tr() looks its texts up under its class's name and QAccessible asks for its
// interface by it; the Qt-free texts and the factory take that name from kWindowClass, which a
// renamed class would leave behind.
void Form1Test::textsAreFiledUnderTheClass() {
    QCOMPARE(QByteArray(Form1::staticMetaObject.className()), QByteArray(vantorel::kWindowClass));
}

void Form1Test::controls_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("geometry");  // logical pixels

    QTest::newRow("btnComputeL1") << "btnComputeL1"
                                  << "button"
                                  << "Compute" << QRect(24, 32, 81, 25);
    QTest::newRow("Label1") << "Label1"
                            << "label"
                            << "sma" << QRect(16, 88, 41, 25);
    QTest::newRow("txtSMA") << "txtSMA"
                            << "box"
                            << "149597870691" << QRect(56, 88, 201, 25);
    QTest::newRow("Label2") << "Label2"
                            << "label"
                            << "m1" << QRect(16, 128, 41, 17);
    QTest::newRow("txtM1") << "txtM1"
                           << "box"
                           << "1.98911E+30" << QRect(56, 128, 201, 25);
    QTest::newRow("Label3") << "Label3"
                            << "label"
                            << "m2" << QRect(16, 168, 33, 17);
    QTest::newRow("txtM2") << "txtM2"
                           << "box"
                           << "5.9736E+24" << QRect(56, 168, 201, 25);
    QTest::newRow("Label4") << "Label4"
                            << "label"
                            << "L1" << QRect(16, 216, 25, 25);
    QTest::newRow("txtL1") << "txtL1"
                           << "box"
                           << "" << QRect(56, 216, 201, 25);
    QTest::newRow("Label5") << "Label5"
                            << "label"
                            << "L2" << QRect(16, 256, 25, 25);
    QTest::newRow("txtL2") << "txtL2"
                           << "box"
                           << "" << QRect(56, 256, 201, 25);
    QTest::newRow("Label6") << "Label6"
                            << "label"
                            << "Orbital Velocity" << QRect(56, 312, 169, 17);
    QTest::newRow("txtVelocity") << "txtVelocity"
                                 << "box"
                                 << "" << QRect(56, 328, 201, 33);
}

void Form1Test::controls() {
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QRect, geometry);

    auto* control = form_->findChild<QWidget*>(name);
    QVERIFY2(control != nullptr, qPrintable(name));
    QCOMPARE(control->geometry(), geometry);
    if (kind == "button") {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button != nullptr);
        QCOMPARE(button->text(), text);
        QVERIFY(!button->isDefault());
        QVERIFY(!button->autoDefault());
    } else if (kind == "label") {
        auto* label = qobject_cast<QLabel*>(control);
        QVERIFY(label != nullptr);
        QCOMPARE(label->text(), text);
        QCOMPARE(label->focusPolicy(), Qt::NoFocus);
    } else {
        auto* box = qobject_cast<QLineEdit*>(control);
        QVERIFY(box != nullptr);
        QCOMPARE(box->text(), text);
        QVERIFY(!box->isReadOnly());
    }
}

void Form1Test::tabOrder() {
    QCOMPARE(QApplication::focusWidget()->objectName(), QStringLiteral("btnComputeL1"));
    const QStringList order{"txtSMA", "txtM1",       "txtM2",       "txtL1",
                            "txtL2",  "txtVelocity", "btnComputeL1"};
    for (const QString& next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), next);
    }
}

void Form1Test::buddies() {
    const QList<QPair<QString, QString>> pairs{{"Label1", "txtSMA"}, {"Label2", "txtM1"},
                                               {"Label3", "txtM2"},  {"Label4", "txtL1"},
                                               {"Label5", "txtL2"},  {"Label6", "txtVelocity"}};
    for (const auto& [label, box] : pairs) {
        QCOMPARE(form_->findChild<QLabel*>(label)->buddy(), form_->findChild<QWidget*>(box));
    }
}

void Form1Test::compute_data() {
    QTest::addColumn<QString>("sma");
    QTest::addColumn<QString>("m1");
    QTest::addColumn<QString>("m2");
    QTest::addColumn<QString>("l1");
    QTest::addColumn<QString>("velocity");

    QTest::newRow("defaults") << "149597870691"
                              << "1.98911E+30"
                              << "5.9736E+24"
                              << "1491544586.75608"
                              << "29489.4285880961";
    QTest::newRow("empty m2") << "149597870691"
                              << "1.98911E+30"
                              << ""
                              << "0"
                              << "29786.365082723";
    QTest::newRow("letters after the number") << "149597870691"
                                              << "1.98911E+30kg"
                                              << "5.9736E+24 kg"
                                              << "1491544586.75608"
                                              << "29489.4285880961";
    QTest::newRow("blanks inside") << "149 597 870 691"
                                   << " 1.98911E+30"
                                   << "5.9736E+24\t"
                                   << "1491544586.75608"
                                   << "29489.4285880961";
    QTest::newRow("beyond the starting bracket") << "384400000"
                                                 << "5.9736e24"
                                                 << "7.349e22"
                                                 << "58438839.1052452"
                                                 << "868.790007906731";
    // The settling step below the bracket: its trial is the next double down where doubles
    // are more than 1 apart (else "3.8165139927337E+17"), and its start the bracket's lower
    // end where that lies within 1 of the secondary (else "0").
    QTest::newRow("settled by the next double down") << "6.2734390586847058e18"
                                                     << "3.2763648560026747e23"
                                                     << "2.3513583048616788e20"
                                                     << "3.81651399273371E+17"
                                                     << "0.00175384532396805";
    QTest::newRow("bracket within 1 of the secondary") << "2.6320715415857033e32"
                                                       << "4.504997976718773e306"
                                                       << "7.5544801260299051e209"
                                                       << "0.986249224150387"
                                                       << "1.0686839062423E+132";
}

void Form1Test::compute() {
    QFETCH(QString, sma);
    QFETCH(QString, m1);
    QFETCH(QString, m2);
    QFETCH(QString, l1);
    QFETCH(QString, velocity);

    Box("txtSMA")->setText(sma);
    Box("txtM1")->setText(m1);
    Box("txtM2")->setText(m2);
    Box("txtL2")->setText("typed by hand");
    PressCompute();
    QCOMPARE(Box("txtL1")->text(), l1);
    QCOMPARE(Box("txtVelocity")->text(), velocity);
    QCOMPARE(Box("txtL2")->text(), QStringLiteral("typed by hand"));
    QCOMPARE(Box("txtSMA")->text(), sma);
}

void Form1Test::secondPressGivesTheSameTexts() {
    PressCompute();
    Box("txtL1")->setText("typed over");
    Box("txtVelocity")->setText("typed over");
    PressCompute();
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));
    QCOMPARE(Box("txtVelocity")->text(), QStringLiteral("29489.4285880961"));
    QCOMPARE(Box("txtL2")->text(), QString());
}

void Form1Test::enterAndEscapeDoNotCompute() {
    for (const char* name : {"txtSMA", "txtM1", "txtM2", "txtL1"}) {
        Box(name)->setFocus();
        QTest::keyClick(Box(name), Qt::Key_Return);
        QTest::keyClick(Box(name), Qt::Key_Enter);
        QTest::keyClick(Box(name), Qt::Key_Escape);
    }
    QCOMPARE(Box("txtL1")->text(), QString());
    QCOMPARE(Box("txtVelocity")->text(), QString());
    QVERIFY(form_->isVisible());
}

void Form1Test::spaceOnTheButtonComputes() {
    auto* button = form_->findChild<QPushButton*>("btnComputeL1");
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Space);
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));
}

void Form1Test::enterOnTheButtonComputes_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

// Enter presses the focused button as on every desktop, yet the button is neither default nor
// auto-default and has no access key, so Enter in a box still does not press it.
void Form1Test::enterOnTheButtonComputes() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    auto* button = form_->findChild<QPushButton*>("btnComputeL1");
    QCOMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key(key), modifiers);
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));
    QCOMPARE(Box("txtVelocity")->text(), QStringLiteral("29489.4285880961"));
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(!button->isDefault());
    QVERIFY(!button->autoDefault());
    QVERIFY(button->shortcut().isEmpty());

    Box("txtL1")->clear();
    Box("txtM1")->setFocus();
    QTest::keyClick(Box("txtM1"), Qt::Key(key), modifiers);
    QCOMPARE(Box("txtL1")->text(), QString());
}

void Form1Test::heldEnterPressesOnce_data() { enterOnTheButtonComputes_data(); }

// A held key repeats its press: the first presses the button, the repeats do nothing, or a
// screen reader would say the results again and a fault message would keep coming back.
void Form1Test::heldEnterPressesOnce() {
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);

    auto* button = form_->findChild<QPushButton*>("btnComputeL1");
    QSignalSpy clicks(button, &QPushButton::clicked);
    Box("txtM1")->setText("");  // a fault, so that each press would bring a message
    QCOMPARE(QApplication::focusWidget(), button);
    for (int i = 0; i < 10; ++i) {
        QKeyEvent press(QEvent::KeyPress, key, modifiers, QString(), /*autorep=*/i > 0);
        QApplication::sendEvent(button, &press);
    }
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(button, &release);
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(watcher_.TakeSeen().size(), 1);
}

void Form1Test::quitShortcutCloses_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("on the button") << "btnComputeL1";
    QTest::newRow("in a box") << "txtM2";
}

// Windows has no Quit sequence of its own (QKeySequence::Quit is empty there): Ctrl+Q is the
// window's own, as elsewhere.
void Form1Test::quitShortcutCloses() {
    QFETCH(QString, focus);
    auto* widget = form_->findChild<QWidget*>(focus);
    widget->setFocus();
    QTest::keyClick(widget, Qt::Key_Q, Qt::ControlModifier);
    QVERIFY(!form_->isVisible());
}

void Form1Test::unitsInDescriptions_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("words");  // each in the tooltip and the description

    QTest::newRow("sma") << "txtSMA" << QStringList{"Separation", "metres"};
    QTest::newRow("m1") << "txtM1" << QStringList{"primary", "kilograms"};
    QTest::newRow("m2") << "txtM2" << QStringList{"secondary", "kilograms"};
    QTest::newRow("L1") << "txtL1" << QStringList{"L1", "secondary", "metres"};
    QTest::newRow("L2") << "txtL2" << QStringList{"nothing is computed"};
    QTest::newRow("velocity") << "txtVelocity" << QStringList{"primary", "metres per second"};
}

void Form1Test::unitsInDescriptions() {
    QFETCH(QString, box);
    QFETCH(QStringList, words);

    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Box(box.toUtf8()));
    const QString description = a->text(QAccessible::Description);
    QCOMPARE(Box(box.toUtf8())->toolTip(), description);
    for (const QString& word : words) QVERIFY2(description.contains(word), qPrintable(description));
    // Also as the help text, which some Windows screen readers read in its place.
    QCOMPARE(a->text(QAccessible::Help), description);
}

// One run of attributes over the whole text, at every offset: a screen reader that meets
// zero-length runs splits the line along them and drops its last character.
void Form1Test::oneAttributeRunOverTheText() {
    Box("txtL2")->setText("x");
    for (const char* name : {"txtSMA", "txtM1", "txtM2", "txtL2"}) {
        QAccessibleTextInterface* t =
            QAccessible::queryAccessibleInterface(Box(name))->textInterface();
        const int count = t->characterCount();
        QCOMPARE(count, Box(name)->text().size());
        for (int offset : {0, count / 2, count - 1, count}) {
            int start = -2;
            int end = -2;
            t->attributes(offset, &start, &end);
            QCOMPARE(start, 0);
            QCOMPARE(end, count);
        }
        QCOMPARE(t->text(0, count), Box(name)->text());
        QVERIFY(t->characterRect(0).intersects(
            QRect(Box(name)->mapToGlobal(QPoint(0, 0)), Box(name)->size())));
    }
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form_.get());
    QCOMPARE(window->role(), QAccessible::Window);
    QCOMPARE(window->text(QAccessible::Name), QStringLiteral("Vantorel"));
}

void Form1Test::faults_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("reading");  // the message's second line
    QTest::addColumn<QString>("l1Up");     // while the message is up
    QTest::addColumn<QString>("velocityUp");
    QTest::addColumn<QString>("l1");  // once it is dismissed
    QTest::addColumn<QString>("velocity");

    QTest::newRow("empty m1") << "txtM1"
                              << ""
                              << "Division by zero"
                              << "m1 was read as 0, m2 as 5.9736E+24, sma as 149597870691."
                              << "old"
                              << "old"
                              << ""
                              << "";
    QTest::newRow("exponent too large") << "txtM2"
                                        << "1E400"
                                        << "Overflow"
                                        << "The text in m2 is too large for a number."
                                        << "old"
                                        << "old"
                                        << ""
                                        << "";
    QTest::newRow("negative sma") << "txtSMA"
                                  << "-1"
                                  << "Invalid argument"
                                  << "m1 was read as 1.98911E+30, m2 as 5.9736E+24, sma as -1."
                                  << "old"
                                  << "old"
                                  << ""
                                  << "";
    QTest::newRow("masses of opposite sign, a comma ends the number")
        << "txtM2"
        << "-5,9736E+24"
        << "Invalid argument"
        << "m1 was read as 1.98911E+30, m2 as -5, sma as 149597870691."
        << "old"
        << "old"
        << ""
        << "";
    QTest::newRow("sma 0: the distance stands, the velocity step fails")
        << "txtSMA"
        << "0"
        << "Overflow"
        << "m1 was read as 1.98911E+30, m2 as 5.9736E+24, sma as 0."
        << "0"
        << ""
        << "0"
        << "";
}

void Form1Test::faults() {
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    QFETCH(QString, reading);
    QFETCH(QString, l1Up);
    QFETCH(QString, velocityUp);
    QFETCH(QString, l1);
    QFETCH(QString, velocity);

    PressCompute();  // results, and their announcement, from the defaults
    Box("txtL1")->setText("old");
    Box("txtVelocity")->setText("old");
    const QString typed = Box(box.toUtf8())->text();
    Box(box.toUtf8())->setText(text);
    PressCompute();

    const auto seen = watcher_.TakeSeen();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].title, QStringLiteral("Vantorel"));
    QCOMPARE(seen[0].text, message);
    QCOMPARE(seen[0].informative, reading);
    // Selectable from the keyboard too, so that it can be copied without a pointer.
    QVERIFY(seen[0].flags.testFlag(Qt::TextSelectableByKeyboard));
    QVERIFY(seen[0].flags.testFlag(Qt::TextSelectableByMouse));
    QCOMPARE(seen[0].l1, l1Up);
    QCOMPARE(seen[0].velocity, velocityUp);
    QVERIFY(form_->isVisible());
    QCOMPARE(Box(box.toUtf8())->text(), text);
    QCOMPARE(Box("txtL1")->text(), l1);
    QCOMPARE(Box("txtVelocity")->text(), velocity);
    // Nothing in the window still tells the earlier results to an assistive technology.
    for (const QString& t : TreeTexts(QAccessible::queryAccessibleInterface(form_.get()))) {
        QVERIFY2(!t.contains("1491544586") && !t.contains("29489"), qPrintable(t));
    }

    // The user corrects the input and presses again.
    Box(box.toUtf8())->setText(typed);
    PressCompute();
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));
    QCOMPARE(Box("txtVelocity")->text(), QStringLiteral("29489.4285880961"));
}

// Run by its own test entry under de_DE.UTF-8 (on Windows, a German user locale): the results
// take the locale's comma, the inputs still read with a full stop, and nothing follows the C
// library's locale.
void Form1Test::decimalCommaLocale() {
    if (qgetenv("VANTOREL_EXPECT_LOCALE") != "de_DE") {
        QSKIP("runs in the de_DE test entry");
    }
    QCOMPARE(QLocale::system().decimalPoint(), QStringLiteral(","));
#ifdef Q_OS_WIN
    // The user locale as Windows reports it. (On Linux the entry's LANGUAGE names the
    // locale's language, while its numbers are German.)
    QCOMPARE(QLocale::system().name(), QStringLiteral("de_DE"));
    // Qt sets the C library's locale from the environment on Linux, and leaves it alone on
    // Windows: set it to the user's here, so that a conversion following it would show.
    std::setlocale(LC_ALL, "");
#endif
    QVERIFY2(std::strcmp(std::localeconv()->decimal_point, ",") == 0,
             "the C library's de_DE.UTF-8 locale is not installed");
    PressCompute();
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586,75608"));
    QCOMPARE(Box("txtVelocity")->text(), QStringLiteral("29489,4285880961"));
    Box("txtM2")->setText("5,9736E+24");  // a comma ends the number: m2 reads as 5
    PressCompute();
    QVERIFY(Box("txtL1")->text() != QStringLiteral("1491544586,75608"));

    // The fault message shows what was read in the window's own number format.
    Box("txtM2")->setText("5.9736E+24");
    Box("txtM1")->setText("");
    PressCompute();
    const auto seen = watcher_.TakeSeen();
    QCOMPARE(seen.size(), 1);
#ifdef Q_OS_WIN
    // Windows gives the program its words in the user's language, which is the locale's.
    QCOMPARE(seen[0].informative,
             QStringLiteral("m1 wurde als 0 gelesen; m2 als 5,9736E+24; sma als 149597870691."));
#else
    QCOMPARE(seen[0].informative,
             QStringLiteral("m1 was read as 0, m2 as 5,9736E+24, sma as 149597870691."));
#endif
}

void Form1Test::everyLanguageUnderDecimalCommas_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("reading");   // with m1 empty
    QTest::addColumn<QString>("tooLarge");  // with m2 "1E400"

    // The joiner of the readings is no comma where the number has one; French spaces it.
    QTest::newRow("de") << "de"
                        << "m1 wurde als 0 gelesen; m2 als 5,9736E+24; sma als 149597870691."
                        << "Die Zahl in m2 ist zu groß.";
    QTest::newRow("fr") << "fr"
                        << "m1 a été interprété comme 0\u202f; m2 comme 5,9736E+24\u202f; "
                           "sma comme 149597870691."
                        << "Le nombre saisi dans m2 est trop grand.";
    QTest::newRow("es") << "es"
                        << "m1 se interpretó como 0; m2 como 5,9736E+24; sma como 149597870691."
                        << "El número introducido en m2 es demasiado grande.";
    QTest::newRow("it") << "it"
                        << "m1 è stato interpretato come 0; m2 come 5,9736E+24; "
                           "sma come 149597870691."
                        << "Il numero in m2 è troppo grande.";
    QTest::newRow("pt_BR") << "pt_BR"
                           << "m1 foi interpretado como 0; m2 como 5,9736E+24; "
                              "sma como 149597870691."
                           << "O número em m2 é grande demais.";
    QTest::newRow("pl") << "pl"
                        << "m1 odczytano jako 0; m2 jako 5,9736E+24; sma jako 149597870691."
                        << "Liczba w polu m2 jest zbyt duża.";
    // The dash stands for the verb left out.
    QTest::newRow("ru") << "ru"
                        << "m1 прочитано как 0; m2\u00a0— как 5,9736E+24; "
                           "sma\u00a0— как 149597870691."
                        << "Число в поле m2 слишком велико.";
    QTest::newRow("zh_CN") << "zh_CN"
                           << "m1 读取为 0，m2 为 5,9736E+24，sma 为 149597870691。"
                           << "m2 中的数值过大。";
    QTest::newRow("ja") << "ja"
                        << "m1 は 0、m2 は 5,9736E+24、sma は 149597870691 として読み取られました。"
                        << "m2 の数値が大きすぎます。";
}

// Run by the de_DE test entry: the fault message's second line in each language, as a user
// with German numbers and that language would read it.
void Form1Test::everyLanguageUnderDecimalCommas() {
    if (qgetenv("VANTOREL_EXPECT_LOCALE") != "de_DE") {
        QSKIP("runs in the de_DE test entry");
    }
    QFETCH(QString, language);
    QFETCH(QString, reading);
    QFETCH(QString, tooLarge);

    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(":/translations/vantorel_%1.qm").arg(language)));
    QCoreApplication::installTranslator(&translator);
    const QList<std::tuple<const char*, QString, QString>> steps{{"txtM1", "", reading},
                                                                 {"txtM2", "1E400", tooLarge}};
    for (const auto& [box, text, informative] : steps) {
        const auto seen = PressWith(box, text);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].informative, informative);
    }
    QCoreApplication::removeTranslator(&translator);
}

void Form1Test::language_data() {
    QTest::addColumn<QString>("preferred");         // LANGUAGE, the user's preferred languages
    QTest::addColumn<QString>("loaded");            // the translation LoadTranslations chose
    QTest::addColumn<QStringList>("descriptions");  // sma, m1, m2, L1, L2, velocity
    QTest::addColumn<QStringList>("faults");        // division by zero, overflow, invalid
    QTest::addColumn<QString>("reading");           // with m1 empty
    QTest::addColumn<QString>("tooLarge");          // with m2 "1E400"
    QTest::addColumn<QString>("ok");                // Qt's own words: its OK button
    QTest::addColumn<QString>("cancel");            // and a word that differs from English

    // Each row runs in the test entry with its LANGUAGE; under de and ja the numbers take that
    // locale's separator, in the last two rows the entries' de_DE one. German also where an
    // untranslated language comes first: the search goes on down the list.
    for (const char* preferred : {"de", "eo:de"}) {
        QTest::newRow(preferred)
            << preferred << "de"
            << QStringList{"Abstand der beiden Körper, in Metern",
                           "Masse des schwereren Körpers (des Primärkörpers), in Kilogramm",
                           "Masse des leichteren Körpers (des Sekundärkörpers), in Kilogramm",
                           "Abstand des Punkts L1 vom Sekundärkörper, in Metern",
                           "L2: Hier wird nichts berechnet",
                           "Bahngeschwindigkeit eines Körpers in L1 um den Primärkörper, in "
                           "Metern pro Sekunde"}
            << QStringList{"Division durch null", "Überlauf", "Ungültiges Argument"}
            << "m1 wurde als 0 gelesen; m2 als 5,9736E+24; sma als 149597870691."
            << "Die Zahl in m2 ist zu groß."
            << "OK"
            << "Abbrechen";
    }
    QTest::newRow("ja")
        << "ja"
        << "ja"
        << QStringList{"2 つの天体の間の距離（単位：メートル）",
                       "重い方の天体（主天体）の質量（単位：キログラム）",
                       "軽い方の天体（副天体）の質量（単位：キログラム）",
                       "副天体から L1 までの距離（単位：メートル）",
                       "L2：ここでは何も計算されません",
                       "L1 にある物体が主天体を周回する軌道速度（単位：メートル毎秒）"}
        << QStringList{"ゼロ除算", "オーバーフロー", "無効な引数"}
        << "m1 は 0、m2 は 5.9736E+24、sma は 149597870691 として読み取られました。"
        << "m2 の数値が大きすぎます。"
        << "OK"
        << "キャンセル";
    // Qt's Chinese OK button differs from the English one, as neither the German nor the
    // Japanese does.
    QTest::newRow("zh_CN") << "zh_CN"
                           << "zh_CN"
                           << QStringList{"两个天体之间的距离，单位为米",
                                          "较重天体（主天体）的质量，单位为千克",
                                          "较轻天体（次天体）的质量，单位为千克",
                                          "L1 到次天体的距离，单位为米",
                                          "L2：此处不进行计算",
                                          "位于 L1 的物体绕主天体运行的轨道速度，单位为米每秒"}
                           << QStringList{"除以零", "溢出", "无效参数"}
                           << "m1 读取为 0，m2 为 5.9736E+24，sma 为 149597870691。"
                           << "m2 中的数值过大。"
                           << "确定"
                           << "取消";
    const QStringList english{"Separation of the two bodies, in metres",
                              "Mass of the heavier body (the primary), in kilograms",
                              "Mass of the lighter body (the secondary), in kilograms",
                              "Distance of L1 from the secondary, in metres",
                              "L2: nothing is computed here",
                              "Speed of a body at L1 circling the primary, in metres per second"};
    const QStringList englishFaults{"Division by zero", "Overflow", "Invalid argument"};
    // A language with no translation, and English before one with a translation: English.
    for (const char* preferred : {"eo", "en:de"}) {
        QTest::newRow(preferred) << preferred << "" << english << englishFaults
                                 << "m1 was read as 0, m2 as 5,9736E+24, sma as 149597870691."
                                 << "The text in m2 is too large for a number."
                                 << "OK"
                                 << "Cancel";
    }
}

// The program's words in the user's language, Qt's too; the captions, the window's title and
// the message's title stay as they are.
void Form1Test::language() {
    QFETCH(QString, preferred);
    if (qEnvironmentVariable("LANGUAGE") != preferred) {
        QSKIP("runs in the test entry of its language");
    }
    QFETCH(QString, loaded);
    QFETCH(QStringList, descriptions);
    QFETCH(QStringList, faults);
    QFETCH(QString, reading);
    QFETCH(QString, tooLarge);
    QFETCH(QString, ok);
    QFETCH(QString, cancel);

    QCOMPARE(loadedLanguage, loaded);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), cancel);
    const char* const boxes[] = {"txtSMA", "txtM1", "txtM2", "txtL1", "txtL2", "txtVelocity"};
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(Box(boxes[i])->toolTip(), descriptions[i]);
        QCOMPARE(
            QAccessible::queryAccessibleInterface(Box(boxes[i]))->text(QAccessible::Description),
            descriptions[i]);
    }
    QCOMPARE(form_->windowTitle(), QStringLiteral("Vantorel"));
    QCOMPARE(form_->findChild<QPushButton*>("btnComputeL1")->text(), QStringLiteral("Compute"));
    QStringList captions;
    for (const char* label : {"Label1", "Label2", "Label3", "Label4", "Label5", "Label6"}) {
        captions.append(form_->findChild<QLabel*>(label)->text());
    }
    QCOMPARE(captions, (QStringList{"sma", "m1", "m2", "L1", "L2", "Orbital Velocity"}));

    // Each fault in turn: its name, and its second line with the numbers in the locale's form.
    const QList<std::tuple<const char*, QString, QString, QString>> steps{
        {"txtM1", "", faults[0], reading},
        {"txtM2", "1E400", faults[1], tooLarge},
        {"txtSMA", "-1", faults[2], QString()}};
    for (const auto& [box, text, message, informative] : steps) {
        const auto seen = PressWith(box, text);
        QCOMPARE(seen.size(), 1);
        QCOMPARE(seen[0].title, QStringLiteral("Vantorel"));
        QCOMPARE(seen[0].text, message);
        if (!informative.isEmpty()) QCOMPARE(seen[0].informative, informative);
        QCOMPARE(seen[0].ok, ok);
    }
}

void Form1Test::accessibleNames_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QAccessible::Role>("role");

    QTest::newRow("button") << "btnComputeL1"
                            << "Compute" << QAccessible::Button;
    QTest::newRow("sma") << "txtSMA"
                         << "sma" << QAccessible::EditableText;
    QTest::newRow("m1") << "txtM1"
                        << "m1" << QAccessible::EditableText;
    QTest::newRow("m2") << "txtM2"
                        << "m2" << QAccessible::EditableText;
    QTest::newRow("L1") << "txtL1"
                        << "L1" << QAccessible::EditableText;
    QTest::newRow("L2") << "txtL2"
                        << "L2" << QAccessible::EditableText;
    QTest::newRow("velocity") << "txtVelocity"
                              << "Orbital Velocity" << QAccessible::EditableText;
}

// A screen reader names each box by its label and the button by its caption.
void Form1Test::accessibleNames() {
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(QAccessible::Role, role);

    QAccessibleInterface* a =
        QAccessible::queryAccessibleInterface(form_->findChild<QWidget*>(control));
    QVERIFY(a != nullptr);
    QCOMPARE(a->text(QAccessible::Name), name);
    QCOMPARE(a->role(), role);
    QVERIFY(!a->state().invisible);
}

void Form1Test::resultsReadByAssistiveTechnology() {
    PressCompute();
    const QList<QPair<QString, QString>> results{{"txtL1", "1491544586.75608"},
                                                 {"txtVelocity", "29489.4285880961"}};
    for (const auto& [box, text] : results) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(Box(box.toUtf8()));
        QCOMPARE(a->text(QAccessible::Value), text);
        QAccessibleTextInterface* t = a->textInterface();
        QVERIFY(t != nullptr);
        QCOMPARE(t->text(0, t->characterCount()), text);
    }
}

// Run by its own test entry with QT_SCALE_FACTOR=2 (under Wine, WINEQT_SCALE_FACTOR: no QT_
// variable reaches a Windows program there): every control twice the size in device pixels,
// in the same places. The entry says so apart from Qt's variable, which must have reached.
void Form1Test::doubleScale() {
    if (qgetenv("VANTOREL_EXPECT_SCALE") != "2") QSKIP("runs in the scale-factor-2 test entry");
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    QCOMPARE(form_->windowHandle()->devicePixelRatio(), 2.0);
    QCOMPARE(form_->windowHandle()->handle() != nullptr, true);
    CheckFixedSize();
    if (QTest::currentTestFailed()) return;
    const QPixmap picture = form_->grab();
    QCOMPARE(picture.size(), QSize(580, 792));  // device pixels
    for (QWidget* control : form_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QRect logical = control->geometry();
        const QRect device(logical.topLeft() * 2, logical.size() * 2);
        QCOMPARE(control->grab().size(), device.size());
        QCOMPARE(control->mapTo(form_.get(), QPoint(0, 0)) * 2, device.topLeft());
    }
    QCOMPARE(form_->findChild<QWidget*>("txtVelocity")->grab().size(), QSize(402, 66));
}

void Form1Test::fiftyPressesGiveTheSameTexts() {
    for (int press = 0; press < 50; ++press) {
        PressCompute();
        QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));
        QCOMPARE(Box("txtVelocity")->text(), QStringLiteral("29489.4285880961"));
    }
    QCOMPARE(Box("txtL2")->text(), QString());
}

// A box holds 32,767 characters; pasted full, it is read and answered at once.
void Form1Test::fullBoxIsReadPromptly() {
    constexpr int kFull = 32767;
    QCOMPARE(Box("txtM2")->maxLength(), kFull);
    const auto pressTimed = [this] {
        QElapsedTimer timer;
        timer.start();
        PressCompute();
        return timer.elapsed();
    };

    Box("txtM2")->setText(QStringLiteral("5.9736E+24") + QString(kFull - 10, QChar(' ')));
    QCOMPARE(Box("txtM2")->text().size(), kFull);
    QVERIFY(pressTimed() < 1000);
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("1491544586.75608"));

    Box("txtM2")->setText(QString(kFull, QChar('9')));  // far beyond the double range
    QVERIFY(pressTimed() < 1000);
    const auto seen = watcher_.TakeSeen();
    QCOMPARE(seen.size(), 1);
    QCOMPARE(seen[0].text, QStringLiteral("Overflow"));

    Box("txtM2")->setText(QString(kFull, QChar(' ')));
    QVERIFY(pressTimed() < 1000);
    QCOMPARE(Box("txtL1")->text(), QStringLiteral("0"));
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    loadedLanguage = vantorel::LoadTranslations();
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "form1_test.moc"
